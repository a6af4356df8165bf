#include "batch/workers.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>

namespace vodaris {

namespace {

thread_local bool retiring = false;

}  // namespace

Workers& Workers::shared() {
    static Workers* const workers = new Workers;
    return *workers;
}

void Workers::warm(unsigned count) {
    unsigned more = 0;
    {
        const std::lock_guard hold(mutex_);
        if (threads_ < count) {
            more = count - threads_;
            threads_ = count;
        }
    }
    start(more);
}

Workers::Lease Workers::lend(unsigned count, std::function<void()> run) {
    if (count == 0) return {};
    auto job = std::make_shared<Job>();
    job->run = std::move(run);
    job->open = count;
    unsigned more = 0;
    {
        const std::lock_guard hold(mutex_);
        jobs_.push_back(job);
        open_ += count;
        // The threads not working, parked or starting, take the open runs;
        // threads are started for the rest.
        const unsigned free = threads_ - working_;
        if (open_ > free) {
            more = open_ - free;
            threads_ += more;
        }
    }
    for (unsigned i = 0; i < count; ++i) posted_.notify_one();
    start(more);
    return Lease(this, std::move(job));
}

void Workers::retireAfterJob() { retiring = true; }

unsigned Workers::threads() {
    const std::lock_guard hold(mutex_);
    return threads_;
}

void Workers::start(unsigned count) {
    if (count == 0) return;
    auto started = std::make_unique<Started>(Started{this, count, {}});
    // The new thread begins on a processor other than this one where it
    // may, then may run anywhere it could: some schedulers of virtual
    // machines put a new thread beside its starter, where it waits for the
    // starter to sleep or for the next tick, milliseconds, while the starter
    // works on.
    cpu_set_t elsewhere;
    CPU_ZERO(&elsewhere);
    const int here = ::sched_getcpu();
    if (::sched_getaffinity(0, sizeof started->allowed, &started->allowed) != 0) {
        CPU_ZERO(&started->allowed);
    } else if (here >= 0) {
        elsewhere = started->allowed;
        CPU_CLR(here, &elsewhere);
    }
    const auto create = [&](const cpu_set_t* on) {
        pthread_attr_t attributes;
        if (::pthread_attr_init(&attributes) != 0) return false;
        ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        if (on != nullptr) ::pthread_attr_setaffinity_np(&attributes, sizeof *on, on);
        pthread_t thread;
        const bool made = ::pthread_create(&thread, &attributes, &Workers::begin, started.get()) == 0;
        ::pthread_attr_destroy(&attributes);
        return made;
    };
    if ((CPU_COUNT(&elsewhere) > 0 && create(&elsewhere)) || create(nullptr)) {
        started.release();
        return;
    }
    // Refused by the system: the pools do without these, as their callers
    // work too.
    const std::lock_guard hold(mutex_);
    threads_ -= count;
}

void* Workers::begin(void* arg) noexcept {
    const std::unique_ptr<Started> started(static_cast<Started*>(arg));
    if (CPU_COUNT(&started->allowed) > 0) ::sched_setaffinity(0, sizeof started->allowed, &started->allowed);
    Workers& workers = *started->workers;
    const unsigned rest = started->count - 1;
    workers.start(rest / 2);
    workers.start(rest - rest / 2);
    workers.serve();
    return nullptr;
}

void Workers::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        posted_.wait(lock, [&] { return !jobs_.empty(); });
        const std::shared_ptr<Job> job = jobs_.front();
        if (--job->open == 0) jobs_.pop_front();
        --open_;
        ++job->running;
        ++working_;
        lock.unlock();
        job->run();
        lock.lock();
        --working_;
        if (--job->running == 0) job->returned.notify_all();
        if (retiring) {
            --threads_;
            return;
        }
    }
}

Workers::Lease& Workers::Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        end();
        workers_ = other.workers_;
        job_ = std::move(other.job_);
    }
    return *this;
}

void Workers::Lease::end() {
    if (!job_) return;
    std::unique_lock lock(workers_->mutex_);
    if (job_->open > 0) {
        workers_->open_ -= job_->open;
        job_->open = 0;
        auto& jobs = workers_->jobs_;
        jobs.erase(std::find(jobs.begin(), jobs.end(), job_));
    }
    job_->returned.wait(lock, [&] { return job_->running == 0; });
    lock.unlock();
    job_.reset();
}

}  // namespace vodaris
