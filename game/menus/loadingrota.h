#pragma once
// A loading icon that spins about z for as long as it exists.
#include "platform/core/behaviour.h"

namespace rr::game {

class loadingrota : public Behaviour {
public:
    void start() override;
};

}  // namespace rr::game
