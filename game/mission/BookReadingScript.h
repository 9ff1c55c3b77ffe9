#pragma once
// The mission briefing: types the mission's task letter by letter with the typing sound of its
// own object.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

class BookReadingScript : public Behaviour {
public:
    BookReadingScript();

    std::vector<std::string> lineTxt;  // briefing of mission n at n - 1
    int levelNum = 0;                  // not used
    int Counter = 0;                   // the text is typed only while this is 1
    int Count = 0;                     // characters typed so far
    Ref<TextMesh> storywrite;          // the briefing text

    void start() override;
    // The briefing's button: stops the typing where it is, and its sound. The argument is not used.
    void btnBook(int num);
    Routine typing();

    static constexpr float kFirstWait = 1.f;
    static constexpr float kPerCharacter = 0.05f;
};

}  // namespace rr::game
