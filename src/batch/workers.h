#pragma once
// The program's threads, started once and lent to each pool that wants them
// (ordered_work.h), parked between pools. On a virtual machine a new thread
// runs a few hundred microseconds after it is asked for, its starter having
// spent tens of them: a batch that starts its threads while its files are
// checked, and a study whose many pools take the same threads again, wait
// for none of that.

#include <sched.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace vodaris {

class Workers {
    struct Job;

public:
    // The one set of the process. It is never destroyed: parked threads
    // wait on it until the process ends.
    static Workers& shared();

    // Starts threads until `count` exist, parked or lent, and returns at
    // once: this thread starts one, each started thread two more.
    void warm(unsigned count);

    // What lend gives: the job runs on up to `count` threads, each once, the
    // parked ones first and threads started for the rest. end() takes back
    // what no thread has begun and waits for the runs begun to return; the
    // destructor does so too.
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { end(); }
        void end();

    private:
        friend class Workers;
        Lease(Workers* workers, std::shared_ptr<Job> job) : workers_(workers), job_(std::move(job)) {}
        Workers* workers_ = nullptr;
        std::shared_ptr<Job> job_;
    };
    Lease lend(unsigned count, std::function<void()> job);

    // Called from a lent job: its thread ends after the job rather than
    // park, as it now shares less with the process than the others do (a
    // table of descriptors of its own).
    static void retireAfterJob();

    // The threads started and not ended, parked, lent or starting.
    unsigned threads();

private:
    struct Job {
        std::function<void()> run;
        unsigned open = 0;     // runs no thread has begun
        unsigned running = 0;  // runs begun and not returned
        std::condition_variable returned;
    };

    // What a thread being started is given.
    struct Started {
        Workers* workers;
        unsigned count;     // it and the ones it starts
        cpu_set_t allowed;  // the processors this process may run on, none when unknown
    };

    Workers() = default;
    // Starts `count` threads: one here, which starts the rest, half each
    // through the two it starts. `count` is already counted in threads_.
    void start(unsigned count);
    static void* begin(void* started) noexcept;  // a started thread's life
    void serve();

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::shared_ptr<Job>> jobs_;  // with open runs, in their order
    unsigned threads_ = 0;                   // started or starting, not ended
    unsigned working_ = 0;                   // running a job
    unsigned open_ = 0;                      // the open runs of jobs_
};

}  // namespace vodaris
