#pragma once
// The vehicle selection: five vehicles, each beyond the first unlocked by a rewarded advert, and
// only after all vehicles before it. The unlock request first checks the connection with a plain
// web request for a public page (ProbeAddress); when it answers, the rewarded advert is offered,
// and only its earned reward unlocks the vehicle on screen.
#include <chrono>
#include <string>

#include "platform/core/behaviour.h"

namespace rr::game {

class select : public Behaviour {
public:
    Ref<Object> car, car1, car2;
    Ref<Object> lock_main;
    Ref<Object> select1;
    Ref<Object> next1, back1;
    Ref<Object> adbutt;
    Ref<Object> car3, car4;
    int i = 0;
    int a = 0;
    Ref<Object> selecterroris;
    static int b;
    std::chrono::system_clock::time_point dt{};
    Ref<Object> adimage;
    bool btnpressis = false;
    static constexpr const char* CAR2_UNLOCKED = "CAR2_asr";
    static constexpr const char* CAR3_UNLOCKED = "CAR3_1246s";
    static constexpr const char* CAR4_UNLOCKED = "CAR4_12378f";
    static constexpr const char* CAR5_UNLOCKED = "CAR5_1234cfv";
    static constexpr const char* ONCE = "ONCE";

    // The public page the connectivity probe asks for (http or https).
    std::string ProbeAddress = "https://www.example.com/";
    static constexpr double kProbeTimeoutSeconds = 10;
    static constexpr size_t kProbeBodyBytes = 4096;
    static constexpr float kMessageSeconds = 3;

    void start() override;
    void update() override;

    void next();
    void back();
    void adButton1();
    void adbutton();
    void nextlevel();
    void backlevel();
    void backxxx();
    void wait();
    void wait1();

    bool probeRunning() const { return !probe_.done(); }

private:
    Routine probe();
    void offerAdvert();
    void giveReward();
    void advertNotReady();
    void refuse();
    void lockedView();
    void unlockedView();
    void viewFor(int vehicle);
    int flag(int vehicle) const;  // the stored unlock flag of vehicle 1..4
    Object* vehicle(int v) const;

    RoutineHandle probe_;
};

}  // namespace rr::game
