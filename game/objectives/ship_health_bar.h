#pragma once
// What a shell asks of the enemy ship it hit: the health its bar shows now (0 sunk .. 1 full).
// The ships' health behaviour provides it; a ship without one is never counted as sunk.
namespace rr::game {

class ShipHealthBar {
public:
    virtual ~ShipHealthBar() = default;
    virtual float healthShown() const = 0;
};

}  // namespace rr::game
