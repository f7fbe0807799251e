/*
 * Switches the library's frame trace on the attached handle under handleLock_, following
 * listening_. Traced frames are gathered into a bounded queue under bufferLock_ until Take empties
 * it.
 */
#include "link/TraceSink.h"

TraceSink::~TraceSink()
{
    std::lock_guard guard(handleLock_);
    // Removing the callback stops the library from calling into a destroyed sink.
    if (handle_)
        Mbus_SetTrace(handle_, nullptr, nullptr);
}

void TraceSink::SetListening(bool listening)
{
    std::lock_guard guard(handleLock_);
    if (listening_ == listening)
        return;
    listening_ = listening;
    TraceHandle(listening);
}

bool TraceSink::Listening() const
{
    std::lock_guard guard(handleLock_);
    return listening_;
}

void TraceSink::Attach(ConnectionHandle* handle)
{
    std::lock_guard guard(handleLock_);
    handle_ = handle;
    TraceHandle(listening_);
}

void TraceSink::Detach(ConnectionHandle* handle)
{
    std::lock_guard guard(handleLock_);
    // Detaching a handle that is not the attached one changes nothing.
    if (handle_ != handle)
        return;
    TraceHandle(false);
    handle_ = nullptr;
}

void TraceSink::TraceHandle(bool on)
{
    if (handle_)
        Mbus_SetTrace(handle_, on ? &TraceSink::Collect : nullptr, this);
}

std::deque<TraceSink::Frame> TraceSink::Take(uint64_t& dropped)
{
    std::deque<Frame> taken;
    std::lock_guard guard(bufferLock_);
    taken.swap(pending_);
    // Drops are added to the caller's total and then cleared, so each is counted once.
    dropped += dropped_;
    dropped_ = 0;
    return taken;
}

void TraceSink::Collect(void* context, const MBUS_TRACE_EVENT* event)
{
    auto* self = static_cast<TraceSink*>(context);
    // Copied before the lock: the bytes are the library's only during the call.
    Frame frame{event->kind, event->framing, event->result, event->timeUs,
                QByteArray(reinterpret_cast<const char*>(event->bytes), qsizetype(event->length))};
    std::lock_guard guard(self->bufferLock_);
    // When the queue is full the oldest frame goes; with a limit of 2, three frames keep the last
    // two and count one drop.
    if (self->pending_.size() >= self->pendingLimit_) {
        self->pending_.pop_front();
        ++self->dropped_;
    }
    self->pending_.push_back(std::move(frame));
}
