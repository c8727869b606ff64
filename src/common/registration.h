#pragma once
// What a part of the program has put into a shared table (a service it
// provides, a command handler, a listener) is taken out again when the part
// goes: the table hands back a Registration, and dropping it undoes the entry.
// A part keeps its registrations as its last member, so they are withdrawn
// before anything they point at is destroyed.

#include <functional>
#include <utility>
#include <vector>

namespace zelvar {

class [[nodiscard]] Registration {
 public:
  Registration() = default;
  explicit Registration(std::function<void()> undo) : undo_(std::move(undo)) {}
  Registration(Registration&& other) noexcept : undo_(std::exchange(other.undo_, nullptr)) {}
  Registration& operator=(Registration&& other) noexcept {
    if (this != &other) {
      Undo();
      undo_ = std::exchange(other.undo_, nullptr);
    }
    return *this;
  }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  ~Registration() { Undo(); }

  // Withdraws the entry now.
  void Undo() {
    if (auto undo = std::exchange(undo_, nullptr)) undo();
  }

 private:
  std::function<void()> undo_;
};

// Several registrations of one part, withdrawn newest first.
class Registrations {
 public:
  Registrations() = default;
  Registrations(Registrations&&) = default;
  Registrations& operator=(Registrations&&) = delete;
  Registrations(const Registrations&) = delete;
  Registrations& operator=(const Registrations&) = delete;
  ~Registrations() { Clear(); }

  Registrations& operator+=(Registration registration) {
    list_.push_back(std::move(registration));
    return *this;
  }
  void Clear() {
    while (!list_.empty()) list_.pop_back();
  }

 private:
  std::vector<Registration> list_;
};

}  // namespace zelvar
