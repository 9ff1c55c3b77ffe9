#pragma once
// The mission controller of scene 2, on the object "GamePlay". It sets a mission up from its
// number, starts the countdown when the briefing is closed, watches for the time-out, pauses and
// resumes, brings in the outcome dialogs, plays the completion cut-scenes and leads on to the next
// mission, a replay, free mode or the menu. Objective behaviours end a mission by finding
// "GamePlay" and calling its operations by name (or through this class).
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

class GameController : public Behaviour {
public:
    GameController();
    GameController(const GameController&) = default;

    // ---- fields, in the order of the mission data ----
    bool andHandBrake = false;  // cleared when the countdown starts; not read
    bool ontime = true;         // not read
    float guiWidth = 0;         // written at mission start; not read
    bool isChecked = true;      // not read
    Ref<Object> cambtn;         // not used
    Ref<Object> map;            // the minimap view (carries a Minimap)
    Ref<Object> plane;          // not used
    bool over = false;          // not used
    bool win = false;           // the completion dialog has been handled
    // Shared by every controller; cleared by replay and next, read by nobody.
    static bool gameover;
    static bool levelcomplet;
    // Scene data calls it "start"; false until this mission's countdown has been started.
    bool start_ = false;
    // The driving canvas was on when the pause dialog came: it draws over the 2D dialogs, so it
    // goes for the pause and comes back with the resume.
    bool canvasBeforePause_ = false;
    Ref<Object> position;       // a body kept kinematic until `checking` releases it
    Ref<Object> cam, cam1;      // extra cameras some missions switch on
    std::vector<Ref<Object>> controls;  // on-screen control sets 0..4
    std::vector<Ref<Object>> mapicon;   // minimap markers 0..4
    std::vector<Ref<Object>> levels;    // not used
    Ref<Object> panel;                  // not used
    Ref<Object> storybg;                // the briefing background
    Ref<Object> truck, liftercontrol;   // not used
    std::vector<Ref<Object>> cars;      // mission vehicles 0..6
    std::vector<Ref<Object>> playericon, livebar;  // not used
    std::vector<Ref<Object>> things;    // mission props 0..5
    bool adscheck = false;              // the dialog-arrival freeze has run
    Ref<TextMesh> text1, tex2, tex3;    // not used
    Ref<Object> tex, tex1, bar, ta, bar1;  // not used
    Ref<Object> indicate;               // hidden by indicat()
    Ref<Object> indicat1;               // not used
    bool AdOnce = false;                // an outcome advert has been requested

    // ---- start-up and set-up ----
    void start() override;  // mission start: resets, per-level set-up, look-ups, GamePlay advert
    void GetLevels();       // the named objects into the game-state record
    void SetLevels();       // every mission group and cut-scene camera off
    void checking();        // starts without the briefing; free mode only hides the timer background
    void okbtn();           // the briefing's OK button
    void OnStartLevel();    // countdown, control sets, minimap and the mission's group
    void resetcar();        // puts a stuck vehicle back on its wheels
    void camercc();
    void indicat();
    void timeing();         // ten seconds more on the countdown
    void times1();
    void EnableTimeScale();  // pauses all game audio and stops the game clock
    void times11();
    void DisableTimeScale();  // resumes all game audio, game clock at speed 1
    void hideControls();
    Routine Second_Animation();
    Routine tweenDelay();
    void controlSetting() {}

    // ---- outcome ----
    void update() override;  // landscape, the back key, the confirmed finish, the time-out

    // The last step of every finish routine once its finish delay has run out. It settles the
    // handshake on the game-state field `check1` with the time-out of the per-frame step:
    // - when `gameover`, `time` or `pause` is set and the time-out came first (`check1` 1), the
    //   mission is lost on time: ShowTimeOver, and nothing more;
    // - else, when one of those is set, `check1` becomes 2 (a confirmed finish), so that a
    //   time-out from now on brings in the completion dialog instead of the time-over dialog;
    // - then ShowLevelCompleteDialog.
    // A finish routine that must also mark the win or the time-out sets `gamewin` or `time`
    // itself before calling this. Also reachable by name as "finishConfirmation".
    void finishConfirmation();

    void ShowLevelCompleteDialog();  // once: completion dialog, unlock of the next mission
    void ShowTimeOver();
    void ShowGameOverDialog();
    void ShowLevelOverDialog();
    void ShowAnimation();            // completion cut-scene of missions 1 to 10
    Routine DialogTimer();           // the cut-scene's wait and what follows it
    void camer();                    // waitg after 1.5 s
    void camer11();
    void waitg();
    // Dialog arrival (tween completions): the freeze and the outcome advert, once per controller.
    // `dialog` names the dialog that arrived, for the "dialog arrived" event.
    void ads(const std::string& dialog = {});   // failure dialogs
    void ads1(const std::string& dialog = {});  // completion dialogs

    // ---- pause and navigation ----
    void PauseBtnUp();
    void ResumeBtnUp();
    void NextLevelBtnUp();
    void NextBtnActive();
    void ReplayBtnUp();
    void MenuBtnUp();
    void FreeLevelUp();
    void ShowNewLevelInstructions();

    // Where the dialogs wait off-screen: the pause dialog goes back to this local x.
    static constexpr float kPauseDialogAway = 24.f;  // clear of a 21:9 window's edge

private:
    Object* arrayEntry(const std::vector<Ref<Object>>& items, int index, const char* what) const;
    Object* car(int n) const { return arrayEntry(cars, n, "cars"); }
    Object* thing(int n) const { return arrayEntry(things, n, "things"); }
    Object* controlSet(int n) const { return arrayEntry(controls, n, "controls"); }
    Object* marker(int n) const { return arrayEntry(mapicon, n, "mapicon"); }
    void scaleControlSet(int n, float scale) const;
    void showMap(bool shown) const;
    void missionControlsOnPause(bool shown) const;
    void bringInFailureDialog(const char* name);
    void arrive(const std::string& dialog, bool completion);
    void resumeDriving();
    // The back key: the rate prompt's LATER, an outcome dialog's MENU, the pause dialog's Resume,
    // else the pause button (only while it is on show, so not under the briefing).
    void backKey();

    const char* outcomeDialog_ = nullptr;  // the outcome dialog brought in, if any
};

// The mission controller on "GamePlay"; null (noted in the debug log) when the scene has none.
GameController* gamePlayController(const Behaviour& from);
// Its finish confirmation, for the finish routines of the missions' behaviours.
void confirmFinish(const Behaviour& from);

}  // namespace rr::game
