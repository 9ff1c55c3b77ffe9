#pragma once
// The player-name entry: a confirmed name is stored and the mission world starts at once; an
// empty or unusable name turns the prompt red for 5 s.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/ui/canvas.h"

namespace rr::game {

class textfield : public Behaviour {
public:
    Ref<InputField> name;      // where the player types
    Ref<Object> okbutton;      // hidden once a name is accepted
    Ref<Object> text1;         // the prompt, red as a warning
    const std::string Uname = "USER_NAME";  // the stored-settings key
    bool check = false;        // not used
    Ref<Object> but;           // the object "ok", looked up on the first frame

    // Longest name kept, in characters.
    static constexpr size_t kMaxNameCharacters = 64;
    // The name as it is stored: cut to kMaxNameCharacters; nullopt when it is empty or holds
    // control characters or broken UTF-8.
    static std::optional<std::string> acceptableName(std::string_view typed);

    void start() override;
    // While a panel blocks the menu the name bar's canvas is off: neither drawn over the panel nor
    // pressable behind it.
    void update() override;

    void Play();
    void menu();
    void wait();

private:
    void promptColor(Color c);
};

}  // namespace rr::game
