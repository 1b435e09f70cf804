#pragma once

#include <cstdint>

// The city-door flags of the conversation and inn screens, which a city door sets when
// the house behind it is open. The screens implement it; tests use a recording fake.
class CCityDoorServices {
 public:
  virtual ~CCityDoorServices() = default;

  // Sets the flag of both screens.
  virtual void SetCityDoorFlags(int32_t value) = 0;
};
