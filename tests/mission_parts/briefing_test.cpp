/*
 * Tests a mission briefing that is typed character by character into a text mesh while a looping
 * sound plays. `open` sets the level, adds the script and runs its first frame, and the pace test
 * measures its delays from the game time that `open` returns.
 */
#include <gtest/gtest.h>

#include "game/mission/BookReadingScript.h"
#include "mission_fixture.h"
#include "platform/core/registry.h"
#include "platform/ui/toolkit2d.h"

namespace {

using rr::game::BookReadingScript;

class BriefingTest : public mission_test::MissionFixture {
protected:
    rr::TextMesh* story = world.createObject("Story")->addComponent<rr::TextMesh>();
    rr::Object* panel = world.createObject("BookPanel");
    rr::AudioSource* typingSound = sound(*panel, "typing", true);
    BookReadingScript* book = nullptr;

    // The briefing of the mission, started now; returns the game time of its first frame.
    double open(int level) {
        gm().i_CurrentLevel = level;
        // The leftover text goes in before the script's first frame; otherwise the later check for
        // an empty text would prove nothing.
        story->setText("left over");
        book = panel->addComponent<BookReadingScript>();
        book->storywrite = story;
        world.frame(step);
        return world.clock().preciseTime();
    }
};

TEST_F(BriefingTest, TextsOfTheTenMissions) {
    BookReadingScript b;
    ASSERT_EQ(b.lineTxt.size(), 10u);
    EXPECT_EQ(b.lineTxt[0], "Join Engine With Oil Tanker Boggies & Take Them To Filling Station.");
    EXPECT_EQ(b.lineTxt[3].substr(0, 6), " Drive") << "mission 4 begins with a blank";
    EXPECT_EQ(b.lineTxt[5], "Good Job!Now Take Trailer Through Highway & Supply Gaoline To Mechanic Shop.");
    EXPECT_EQ(b.lineTxt[9], "Drive Trailer To Fuel Station. a): Drive Other Oil Tanker Supply To AirPort From Dry Port");
}

TEST_F(BriefingTest, TypesOneCharacterEveryTwentiethOfASecondAfterOneSecond) {
    for (int level : {1, 4, 8}) {
        double t0 = open(level);
        // Levels count from 1 and texts from 0, so level 4 reads lineTxt[3], whose leading blank
        // is the first character typed.
        const std::string& full = book->lineTxt[level - 1];
        EXPECT_EQ(story->text(), "") << "emptied on the first frame";
        EXPECT_EQ(book->Counter, 1);

        double firstAt = runUntil([&] { return !story->text().empty(); }, 2);
        EXPECT_NEAR(firstAt - t0, 1.0, 0.011) << level;
        EXPECT_TRUE(typingSound->isPlaying());
        EXPECT_EQ(story->text(), full.substr(0, 1)) << "the first character, blank or not";

        double stoppedAt = runUntil([&] { return !typingSound->isPlaying(); }, 10);
        // The sound ends one interval after the last character. Level 1 has 67 characters: the
        // first at 1 s, the last at 1 + 66 * 0.05 = 4.3 s, silence at 4.35 s.
        EXPECT_NEAR(stoppedAt - t0, 1.0 + 0.05 * full.size(), 0.011) << level;
        EXPECT_EQ(story->text(), full);
        EXPECT_EQ(book->Count, static_cast<int>(full.size()));
        world.destroy(book);
    }
}

TEST_F(BriefingTest, MissionsWithoutABriefingOnlyPlayTheSound) {
    // For these levels, level minus one falls outside the ten texts; level 0 would give index -1.
    for (int level : {11, 14, 17, 18, 0}) {
        open(level);
        run(1.05f);
        EXPECT_TRUE(typingSound->isPlaying()) << level;
        run(3);
        EXPECT_EQ(story->text(), "") << level;
        EXPECT_EQ(book->Count, 0);
        // Stopped by hand, or the next level's isPlaying check could pass on the sound left from
        // this one.
        typingSound->stop();
        world.destroy(book);
    }
}

TEST_F(BriefingTest, ButtonStopsTheTypingWhereItIsAndAStoppedClockHoldsIt) {
    open(2);
    run(1.2f);
    world.clock().setTimeScale(0);
    std::string typed = story->text();
    EXPECT_FALSE(typed.empty());
    // `run` counts frames, not game time, so it ends even while the clock stands still.
    run(1);
    EXPECT_EQ(story->text(), typed) << "no typing while the game clock stands";
    world.clock().setTimeScale(1);
    run(0.5f);
    EXPECT_GT(story->text().size(), typed.size());

    typed = story->text();
    world.callOperation(*panel, "btnBook", 3.0);
    run(3);
    EXPECT_EQ(story->text(), typed);
    EXPECT_EQ(book->Count, static_cast<int>(typed.size()));
}

}  // namespace
