#pragma once

#include "app/UserMessages.h"

#include <QString>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// Records every message box instead of showing it. Questions are answered from
// a queue of scripted answers (No when the queue is empty, like the default
// button). Safe to call from several threads.
class RecordingMessages : public UserMessages
{
public:
    struct Entry
    {
        QString text;
        QString caption;
        Icon icon;
    };

    Answer Show(const QString& text, const QString& caption, Icon icon) override
    {
        // Outside the lock: the hook may do what the user does meanwhile.
        if (onShow_)
            onShow_(text);
        std::lock_guard lock(mutex_);
        entries_.push_back({text, caption, icon});
        if (!IsQuestion(icon))
            return Answer::Ok;
        if (answers_.empty())
            return Answer::No;
        Answer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    // Runs before every box is recorded, on the showing thread, as if the
    // world changed while the box waited for the user. Set it before use.
    void OnShow(std::function<void(const QString& text)> hook) { onShow_ = std::move(hook); }

    void QueueAnswer(Answer answer)
    {
        std::lock_guard lock(mutex_);
        answers_.push_back(answer);
    }

    std::vector<Entry> Entries() const
    {
        std::lock_guard lock(mutex_);
        return entries_;
    }

    std::vector<QString> Texts() const
    {
        std::lock_guard lock(mutex_);
        std::vector<QString> texts;
        for (const Entry& e : entries_)
            texts.push_back(e.text);
        return texts;
    }

    void Clear()
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
        answers_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::deque<Answer> answers_;
    std::function<void(const QString&)> onShow_;
};
