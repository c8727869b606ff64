#pragma once
// The parts of the program reach each other's services by type through this
// registry on Services: the owner provides its service when it is made, the
// others look it up when they need it. A part that is not in the program
// provides nothing, so a look-up with Find answers null; Get is for a service
// the asking part cannot do without, and its absence is a defect of the
// program's wiring, not something the user could cause.

#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "common/registration.h"

namespace zelvar {

class ServiceRegistry {
 public:
  ServiceRegistry() = default;
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;

  // Offers `service` as the one T of the program until the registration is
  // dropped. A second T is a wiring defect (std::logic_error).
  template <typename T>
  Registration Provide(T& service) {
    const std::type_index key(typeid(T));
    if (!entries_.emplace(key, static_cast<void*>(&service)).second)
      throw std::logic_error(std::string("provided twice: ") + typeid(T).name());
    return Registration([this, key] { entries_.erase(key); });
  }

  // The T of the program; null when no part provides one.
  template <typename T>
  T* Find() const {
    const auto it = entries_.find(std::type_index(typeid(T)));
    return it == entries_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // The T of the program; its absence is a wiring defect (std::logic_error).
  template <typename T>
  T& Get() const {
    if (T* service = Find<T>()) return *service;
    throw std::logic_error(std::string("not provided: ") + typeid(T).name());
  }

 private:
  std::unordered_map<std::type_index, void*> entries_;
};

}  // namespace zelvar
