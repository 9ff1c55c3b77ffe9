#pragma once
// The one record of game state that every behaviour of every scene shares. Created on first use,
// it outlives every scene load and is never saved; progress that lasts lives in the stored settings.
#include "platform/core/object.h"

namespace rr::game {

class GameManager {
public:
    static GameManager& Instance();
    // Tests start each case from the creation values; the game itself never calls this.
    static void recreateForTesting();

    bool brake = false;
    bool reverse = false;
    int Gera = 0;
    bool firsttimead = false;
    int shoot = 15;
    bool shootcheck = false;
    int enemy = 0;
    int lives = 3;
    float playerhealth = 1.0f;
    float barfilling = 1.0f;
    bool blink = false;
    bool firsttimetag = true;
    bool showtag = true;
    bool playername = false;
    bool up = false;
    bool down = false;
    int rings_collected = 0;
    bool falling = false;
    bool FadeProcess = false;
    int popcheck = 0;
    bool b_HeadLightStatus = false;
    bool b_GearBoxFlag1 = false;
    bool b_GearBoxFlag2 = false;
    bool b_IsDialogOpened = false;
    bool b_IsTimeEnable = false;
    bool b_IsGameOver = false;
    int a = 1;
    int dig = 0;
    int count = 1;
    int check1 = 0;
    bool time = false;
    bool pause = false;
    bool timeover = false;  // never set
    bool check = false;     // never set
    int i_AcceleratorValue = 0;
    int i_CurrentLevel = 1;
    int i_GameMode = 1;
    bool ARROW = false;  // never set
    float f_Munites = 0;
    float f_Seconds = 0;
    float timer = 30.0f;
    int i = 1;
    Ref<Object> go_SpeedText;
    Ref<Object> go_Level1, go_Level2, go_Level3, go_Level4, go_Level5, go_Level6, go_Level7, go_Level8,
        go_Level9, go_Level10, go_Level11, go_Level12, go_Level13, go_Level14, go_Level15, go_Level16,
        go_Level17;
    Ref<Object> go_Mission;
    Ref<Object> go_MissionImage;
    Ref<Object> go_MainCamera;
    Ref<Object> go_Timer;
    Ref<Object> charCamera;
    Ref<Object> go_Level1Camera, go_Level2Camera, go_Level3Camera, go_Level4Camera, go_Level5Camera,
        go_Level6Camera, go_Level7Camera;
    Ref<Object> go_SpriteCamera;
    bool gamewin = false;
    bool gameover = false;
    int indicate = 1;
    int bus_Number = 0;
    int current_Color = 1;
    int cars = 0;
    int carsno = 0;

    // The mission groups and cut-scene cameras by number (1-based); an empty handle outside the range.
    Ref<Object>& levelGroup(int level);
    Ref<Object>& levelCamera(int n);

private:
    GameManager() = default;
    static GameManager* instance;
};

}  // namespace rr::game
