#include "services/save_writer.h"

#include <exception>
#include <utility>

namespace dvl {

SaveWriter::SaveWriter(Write write, std::function<void()> ready)
    : write_(std::move(write)), ready_(std::move(ready)) {}

SaveWriter::~SaveWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SaveWriter::submit(SaveJob job) {
    {
        const std::lock_guard lock(mutex_);
        bool replaced = false;
        for (SaveJob& waiting : waiting_) {
            if (waiting.name != job.name) continue;
            // The newer game goes in its place; an autosave it replaces counts as written with
            // it, and a failure goes back to what was remembered before either of them.
            if (waiting.autosave) {
                if (job.autosave) {
                    job.autosave->before = waiting.autosave->before;
                } else {
                    job.autosave = waiting.autosave;
                }
            }
            waiting = std::move(job);
            replaced = true;
            break;
        }
        if (!replaced) waiting_.push_back(std::move(job));
        if (!thread_.joinable()) thread_ = std::thread([this] { _run(); });
    }
    changed_.notify_all();
}

void SaveWriter::wait_idle() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !writing_ && waiting_.empty(); });
}

std::optional<SaveOutcome> SaveWriter::take_outcome() {
    const std::lock_guard lock(mutex_);
    if (outcomes_.empty()) return std::nullopt;
    SaveOutcome outcome = std::move(outcomes_.front());
    outcomes_.pop_front();
    return outcome;
}

void SaveWriter::_run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        // Even when stopping, whatever waits is written first: a quit loses no save.
        if (waiting_.empty()) return;
        SaveOutcome outcome{std::move(waiting_.front()), std::nullopt, 0};
        waiting_.erase(waiting_.begin());
        writing_ = true;
        lock.unlock();

        outcome.bytes = outcome.job.text.size();
        try {
            outcome.error = write_(outcome.job);
        } catch (const std::exception& e) {
            outcome.error = std::string("Не удалось записать файл: ") + e.what();
        }
        // The text has done its work; the outcome waits for the main thread without it.
        std::string().swap(outcome.job.text);

        lock.lock();
        outcomes_.push_back(std::move(outcome));
        writing_ = false;
        lock.unlock();
        changed_.notify_all();
        ready_();
        lock.lock();
    }
}

}  // namespace dvl
