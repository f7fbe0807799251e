#pragma once

#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;

// Tells whether a copy of the program already runs for this user. The marker
// is a listening Unix socket with an abstract name: it exists exactly as long
// as the copy that made it, even when that copy crashes. A later copy talks
// to the running one through it.
class SingleInstanceMarker
{
public:
    enum class Claim {
        Created,        // this is the first copy; the marker is ours
        OtherCopyRuns,  // a copy of the same user holds the marker
        Unavailable,    // no marker can be had; run without one
    };

    // "_CPL_TK3x0_APP_RUN_" followed by the user id.
    static QString DefaultName();

    explicit SingleInstanceMarker(const QString& name);
    ~SingleInstanceMarker();
    SingleInstanceMarker(const SingleInstanceMarker&) = delete;
    SingleInstanceMarker& operator=(const SingleInstanceMarker&) = delete;

    // Makes the marker, or finds the copy that holds it.
    Claim TryCreate();

    // First copy: answers every request of a later copy with the handler, on
    // the calling thread's event loop, for as long as this object lives.
    void AnswerRequests(std::function<bool(const QString& title)> handler);

    // First copy: gives the marker up, so that a copy started from now on
    // runs as the first; the handler is kept for Reclaim.
    void Release();
    // Makes the marker again after Release and answers with the same
    // handler. False when another copy has claimed it meanwhile.
    bool Reclaim();

    // Later copy: asks the running copy to bring forward its window if it has
    // this title. True when it did; false when it did not or did not answer
    // within the time-out.
    bool AskToBringForward(const QString& title, int timeoutMs = 2000);

private:
    void AnswerPendingRequests();
    void AnswerRequest(int client);

    QString name;
    int listener = -1;
    int runningCopy = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<bool(const QString&)> handler;
};
