/*
 * Types the current mission's briefing into a text mesh, one UTF-8 character at a time. After
 * clearing the text, start launches the typing routine, which waits, starts the sound, picks the
 * line by GameManager's current level and appends to the mesh with a pause after each character.
 * The routine stops the sound when the text is complete; btnBook ends both early.
 */
#include "game/mission/BookReadingScript.h"

#include "game/state/GameManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace rr::game {

namespace {

// Bytes of the UTF-8 character that starts at `at`, so a letter is never typed in halves.
size_t characterLength(const std::string& s, size_t at) {
    // Starts at 1 so that the typing loop always advances, even on a stray byte. For C3 A9 the
    // result is 2.
    size_t n = 1;
    while (at + n < s.size() && (static_cast<unsigned char>(s[at + n]) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

BookReadingScript::BookReadingScript()
    : lineTxt{
          "Join Engine With Oil Tanker Boggies & Take Them To Filling Station.",
          "Take Train To City & Transport Oil To Tycoon.",
          "Operate The Tower Crane To Load Oil Tanker On Trailer Truck.",
          " Drive Oil Tanker Truck To Oil Rail To Fill Tanker. a): Stree Truck To Fuel Station For Pump Filling. b): "
          "Drive Truck To A Factory At Corner Of City For Gasoline Supply.",
          "Load Oil Barrels On Trailer Truck. a): Drive Trailer To Market For Gasoline Supply.",
          "Good Job!Now Take Trailer Through Highway & Supply Gaoline To Mechanic Shop.",
          "Time For Oil Tanker Transport.Load 2 Trucks With Oil In Refinery. a): Drive A Truck To Fuel Station Nearby "
          "& Then Park It Back To Oil Refinery.",
          "Take Second Oil Tanker To City Warehouse For Some Liter Transportation.",
          "Another Train Ride!Attach Engine With Boggies. a): Drive Train To Filling Station.",
          "Drive Trailer To Fuel Station. a): Drive Other Oil Tanker Supply To AirPort From Dry Port",
      } {}

void BookReadingScript::start() {
    // Set before the routine starts, because typing gives up unless it finds 1 here after its
    // first wait.
    Counter = 1;
    Count = 0;
    if (TextMesh* t = storywrite.get()) t->setText("");
    else log::debug("briefing: no text to type into on ", object().path());
    startRoutine(typing());
}

void BookReadingScript::btnBook(int) {
    // A stopped routine never reaches its own sound->stop(), so the sound has to be stopped here.
    stopAllRoutines();
    // The typing is over, whether it had finished or not.
    if (AudioSource* sound = getComponent<AudioSource>()) sound->stop();
}

Routine BookReadingScript::typing() {
    co_await waitSeconds(kFirstWait);
    AudioSource* sound = getComponent<AudioSource>();
    if (sound) sound->play();
    if (Counter != 1) co_return;
    int level = GameManager::Instance().i_CurrentLevel;
    // Levels count from 1: level 3 reads lineTxt[2].
    if (level < 1 || level > static_cast<int>(lineTxt.size())) co_return;  // no briefing: the sound plays out
    // A copy, so the text being typed stays the same across the waits even if lineTxt changes.
    const std::string text = lineTxt[level - 1];
    for (size_t at = 0; at < text.size();) {
        size_t n = characterLength(text, at);
        ++Count;
        // The mesh is fetched anew for each character, since it may have gone during a wait; the
        // typing then carries on unseen.
        if (TextMesh* t = storywrite.get()) t->setText(t->text() + text.substr(at, n));
        at += n;
        co_await waitSeconds(kPerCharacter);
    }
    // Fetched again because the pointer taken before the waits may no longer be valid.
    if ((sound = getComponent<AudioSource>())) sound->stop();
}

RR_REGISTER(BookReadingScript, [](auto& c) {
    c.field("lineTxt", &BookReadingScript::lineTxt);
    c.field("levelNum", &BookReadingScript::levelNum);
    c.field("Counter", &BookReadingScript::Counter);
    c.field("Count", &BookReadingScript::Count);
    c.field("storywrite", &BookReadingScript::storywrite);
    c.op("btnBook", &BookReadingScript::btnBook);
});

}  // namespace rr::game
