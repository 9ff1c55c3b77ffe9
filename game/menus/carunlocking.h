#pragma once
// The vehicle store: four vehicles owned strictly in order (vehicle v is owned while the stored
// count "carno" is above v), the third and fourth bought with coins ("Dollars"), four stat bars.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace rr {
class UiText;
}

namespace rr::game {

// a + b held within the range of int.
int saturatingAdd(int a, int b);

class carunlocking : public Behaviour {
public:
    // 0..3: the vehicle models; 4..7: the stat bars (images filled to a fraction).
    std::vector<Ref<Object>> Carno;
    Ref<Object> nex;
    Ref<Object> bac;
    Ref<Object> unloc;
    Ref<Object> sel;
    Ref<Object> pop1, pop2, pop3;
    Ref<Object> connect;
    Ref<Object> enough;
    Ref<Object> watchvideo;
    Ref<UiText> dollar;
    std::string rewarded_ad = "store-rewarded";
    int i = 0;

    static constexpr const char* kCoinsKey = "Dollars";
    static constexpr const char* kOwnedKey = "carno";
    static constexpr int kThirdPrice = 1000;
    static constexpr int kFourthPrice = 2000;
    static constexpr int kReward = 200;
    static constexpr float kPopupSeconds = 1.5f;

    void start() override;
    void update() override;

    void next();
    void back();
    void Lock();
    void unlock();
    void unlock1();
    void selet();
    void mainsence();
    void connection();
    void notmoney();
    void adfordollars() {}
    void ads() {}
    void ads1() {}
    // Shows a rewarded advert; only its earned reward runs `reward` ("unlock1": coins, "unlock":
    // vehicle 1). With no advert to show, the no-connection pop-up.
    void watchVideo(const std::string& reward);

private:
    void showBars(int vehicle);
    void showCoins();
    int owned() const;
};

}  // namespace rr::game
