#pragma once
// The locks of the application state. Every task runs on a thread of its own,
// so a task may hold a FairLocked member across a network wait without keeping
// unrelated tasks from running; waiters are served first come, first served.
// Closing a lock (the program ends) throws LockCancelled into every waiter and
// every later lock(); a holder keeps its lock until it releases it.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

namespace korvane {

struct LockCancelled : std::exception {
  const char* what() const noexcept override { return "the program is closing"; }
};

// A ticket lock: waiters get the lock in the order in which they asked for it.
class FairMutex {
 public:
  void lock() {
    std::unique_lock l(m_);
    if (closed_) throw LockCancelled();
    const uint64_t ticket = next_++;
    cv_.wait(l, [&] { return serving_ == ticket || closed_; });
    if (closed_) {
      if (serving_ == ticket) ++serving_;  // pass the turn on
      throw LockCancelled();
    }
  }
  void unlock() {
    {
      std::lock_guard l(m_);
      ++serving_;
    }
    cv_.notify_all();
  }
  void close() {
    {
      std::lock_guard l(m_);
      closed_ = true;
    }
    cv_.notify_all();
  }
  // Waiting or holding, for tests.
  uint64_t queued() const {
    std::lock_guard l(m_);
    return next_ - serving_;
  }

 private:
  mutable std::mutex m_;
  std::condition_variable cv_;
  uint64_t next_ = 0;
  uint64_t serving_ = 0;
  bool closed_ = false;
};

// A value behind its own FairMutex; the guard is the only way to it.
template <class T>
class FairLocked {
 public:
  class Guard {
   public:
    explicit Guard(FairLocked& owner) : owner_(&owner) { owner_->mutex_.lock(); }
    Guard(Guard&& o) noexcept : owner_(std::exchange(o.owner_, nullptr)) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard() { release(); }
    void release() {
      if (owner_) std::exchange(owner_, nullptr)->mutex_.unlock();
    }
    T& operator*() const { return owner_->value_; }
    T* operator->() const { return &owner_->value_; }

   private:
    FairLocked* owner_;
  };

  FairLocked() = default;
  explicit FairLocked(T v) : value_(std::move(v)) {}

  Guard lock() { return Guard(*this); }
  void close() { mutex_.close(); }
  const FairMutex& mutex() const { return mutex_; }

 private:
  FairMutex mutex_;
  T value_;
};

// A value behind an ordinary mutex (the threat recommender, the adaptive
// model); the guard marks it poisoned, for the rest of the run, when a holder
// ends by an exception while holding it.
template <class T>
class PoisonLocked {
 public:
  class Guard {
   public:
    explicit Guard(PoisonLocked& owner) : owner_(owner), lock_(owner.mutex_), exceptions_(std::uncaught_exceptions()) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() {
      if (std::uncaught_exceptions() > exceptions_) owner_.poisoned_ = true;
    }
    bool poisoned() const { return owner_.poisoned_; }
    T& operator*() const { return owner_.value_; }
    T* operator->() const { return &owner_.value_; }

   private:
    PoisonLocked& owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  explicit PoisonLocked(T v) : value_(std::move(v)) {}
  Guard lock() { return Guard(*this); }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;  // guarded by mutex_
  T value_;
};

// The lock's own description of the poisoning.
inline constexpr const char* kPoisonedLockText = "poisoned lock: another task failed inside";

}  // namespace korvane
