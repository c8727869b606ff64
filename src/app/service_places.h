#pragma once
// The orders of the program's life as data: in which order the fifteen
// places are created, started, written at the end and released, and which
// module fills each place. The lists are in service_places.cpp, in one spot.

#include <span>

#include "common/feature_module.h"

namespace zelvar {

struct ServiceOrders {
  // Creation: the places 1 to 15.
  std::span<const ServicePlace> creation;
  // Started before the start-up password is asked (the update check).
  std::span<const ServicePlace> startBeforePassword;
  // Started after the password, in this order.
  std::span<const ServicePlace> start;
  // The writes of the periodic save and of the end.
  std::span<const ServicePlace> writes;
  // Released with the main screen, before every other place.
  std::span<const ServicePlace> releasedWithMainScreen;
  // Release, which is not the reverse of the creation.
  std::span<const ServicePlace> release;
};

const ServiceOrders& Orders();

// The module of each place that the program has.
ModuleCatalogue StandardModules();

}  // namespace zelvar
