/*
 * Creates the shared state object on first use and maps 1-based numbers onto its separately named
 * handles. The lookups return references into that object, so assigning through one changes the
 * state for everyone, and none may be kept across recreateForTesting.
 */
#include "game/state/GameManager.h"

namespace rr::game {

GameManager* GameManager::instance = nullptr;

GameManager& GameManager::Instance() {
    if (!instance) instance = new GameManager();  // lives until the app ends
    return *instance;
}

void GameManager::recreateForTesting() {
    delete instance;
    instance = new GameManager();
}

Ref<Object>& GameManager::levelGroup(int level) {
    static Ref<Object> none;
    Ref<Object>* groups[] = {&go_Level1,  &go_Level2,  &go_Level3,  &go_Level4,  &go_Level5,  &go_Level6,
                             &go_Level7,  &go_Level8,  &go_Level9,  &go_Level10, &go_Level11, &go_Level12,
                             &go_Level13, &go_Level14, &go_Level15, &go_Level16, &go_Level17};
    if (level < 1 || level > 17) {
        // Callers get this handle by mutable reference and may have filled it, so it is emptied
        // again on each out-of-range call.
        none.reset();
        return none;
    }
    return *groups[level - 1];
}

Ref<Object>& GameManager::levelCamera(int n) {
    static Ref<Object> none;
    Ref<Object>* cams[] = {&go_Level1Camera, &go_Level2Camera, &go_Level3Camera, &go_Level4Camera,
                           &go_Level5Camera, &go_Level6Camera, &go_Level7Camera};
    if (n < 1 || n > 7) {
        none.reset();
        return none;
    }
    return *cams[n - 1];
}

}  // namespace rr::game
