/*
 * Checks three steps of opening: settling unsaved changes before a quit or reload, turning command
 * line arguments into a view request, and reading the requested images beside the toolkit's start.
 * The first two run tables of cases through a single function each. The last does the same work
 * twice, once through a reading object and once through the plain in-turn call on a second
 * scripted platform, and compares what comes out. A scripted platform stands in for files, dialogs
 * and messages, so the tests need neither a disk nor a user.
 */
#include "front/start_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/rom_file.h"
#include "front/unsaved_changes.h"
#include "support/demo_image.h"
#include "support/scripted_platform.h"

namespace zelm {
namespace {

// A user who gives one answer to the save/discard/cancel question.
class AnsweringUser : public ScriptedPlatform {
public:
    explicit AnsweringUser(UnsavedAnswer answer) : answer_(answer) {}
    UnsavedAnswer askSaveDiscardCancel(std::string_view question) override {
        // Kept so that a test can check both whether the question was put and how it was worded.
        asked.emplace_back(question);
        return answer_;
    }
    std::vector<std::string> asked;

private:
    UnsavedAnswer answer_;
};

TEST(StartUp, TheQuestionBeforeUnsavedChangesAreDropped) {
    struct Case {
        bool pending;
        UnsavedAnswer answer;
        // What the save callback returns: true when nothing unsaved is left after it. It matters
        // only in the rows that answer Save.
        bool saveLeavesNothing;
        bool asked, saved, goesOn;
    };
    // The first row answers Cancel and still goes on: with nothing pending the question is not
    // put, so the answer has no effect. The third row's callback would return true, but Cancel
    // means it is not called.
    const Case cases[] = {
        {false, UnsavedAnswer::Cancel, false, false, false, true},
        {true, UnsavedAnswer::Discard, false, true, false, true},
        {true, UnsavedAnswer::Cancel, true, true, false, false},
        {true, UnsavedAnswer::Save, true, true, true, true},
        {true, UnsavedAnswer::Save, false, true, true, false},  // a cancelled or refused save stays
    };
    for (const Case& c : cases) {
        // The moment changes the wording of the question, not the outcome, so each row must hold
        // for both.
        for (UnsavedMoment moment : {UnsavedMoment::BeforeQuit, UnsavedMoment::BeforeReload}) {
            AnsweringUser user(c.answer);
            bool saved = false;
            const bool goesOn = settleUnsavedChanges(user, moment, c.pending, [&] {
                saved = true;
                return c.saveLeavesNothing;
            });
            SCOPED_TRACE(static_cast<int>(c.answer));
            EXPECT_EQ(goesOn, c.goesOn);
            EXPECT_EQ(saved, c.saved);
            // Stops the test here on a wrong count, because front() on an empty list below would
            // be undefined.
            ASSERT_EQ(user.asked.size(), c.asked ? 1u : 0u);
            if (c.asked) {
                EXPECT_EQ(user.asked.front(), unsavedChangesQuestion(moment));
            }
        }
    }
}

TEST(StartUp, ViewTakesTheImageAndItsOriginalInEitherOrder) {
    using Arguments = std::vector<std::string>;
    // An image of nullopt means that the arguments as a whole are refused and no request comes
    // back. A missing original beside a present image is an ordinary request.
    struct Case {
        Arguments arguments;
        std::optional<std::string> image, original;
    };
    // The refused rows are no arguments, an original without an image, an option without its
    // value, two images, a misspelt option and a repeated option. None of them falls back to a
    // partial request.
    const Case cases[] = {
        {{"訳.smc"}, "訳.smc", std::nullopt},
        {{"訳.smc", "--original", "元.smc"}, "訳.smc", "元.smc"},
        {{"--original", "元.smc", "訳.smc"}, "訳.smc", "元.smc"},
        {{}, std::nullopt, std::nullopt},
        {{"--original", "元.smc"}, std::nullopt, std::nullopt},
        {{"訳.smc", "--original"}, std::nullopt, std::nullopt},
        {{"訳.smc", "別.smc"}, std::nullopt, std::nullopt},
        {{"訳.smc", "--orignal", "元.smc"}, std::nullopt, std::nullopt},
        {{"訳.smc", "--original", "元.smc", "--original", "他.smc"}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ViewRequest> request = viewRequest(c.arguments);
        SCOPED_TRACE(c.arguments.empty() ? std::string() : c.arguments.front());
        ASSERT_EQ(request.has_value(), c.image.has_value());
        if (!request) continue;
        // The bytes go through u8string so that the path reads them as UTF-8. A plain std::string
        // would be taken in the platform's narrow encoding, which on Windows can spoil the
        // Japanese names.
        EXPECT_EQ(request->image, std::filesystem::path(std::u8string(c.image->begin(), c.image->end())));
        ASSERT_EQ(request->original.has_value(), c.original.has_value());
        if (c.original) {
            EXPECT_EQ(*request->original, std::filesystem::path(std::u8string(c.original->begin(), c.original->end())));
        }
    }
}

// The viewer's images, read on a thread of their own while the toolkit
// starts, are what reading them in turn gives: the image as opened, its
// original without a copy of its bytes as loaded, and the state as loaded
// for the question about unsaved edits; or the refusal of the first file
// that fails, which the front end reports once.
TEST(StartUp, TheViewersImagesReadBesideTheToolkitAreThoseOpenedInTurn) {
    const std::vector<std::uint8_t> demo(test::demoImage().bytes().begin(), test::demoImage().bytes().end());
    const std::vector<std::uint8_t> other(test::demoImage(2).bytes().begin(), test::demoImage(2).bytes().end());
    // A file that exists but is too short to open, so that its refusal comes from its contents and
    // not from a failed lookup as with missing.smc.
    const std::vector<std::uint8_t> cut(demo.begin(), demo.begin() + 1000);
    struct Case {
        const char* original;  // or none
        const char* refused;   // the file whose refusal is reported, or none
    };
    const Case cases[] = {
        {nullptr, nullptr},
        {"original.smc", nullptr},
        {"missing.smc", "missing.smc"},
        {"cut.smc", "cut.smc"},
    };
    // Each original is tried with a good and with a refused image, eight combinations in all, to
    // show which refusal wins when both files are bad.
    for (const bool imageRefused : {false, true}) {
        for (const Case& c : cases) {
            ScriptedPlatform files;
            files.putFile("image.smc", demo);
            files.putFile("original.smc", other);
            files.putFile("cut.smc", cut);
            const ViewRequest request{imageRefused ? "cut.smc" : "image.smc",
                                      c.original ? std::optional<std::filesystem::path>(c.original) : std::nullopt};
            SCOPED_TRACE(request.image.string() + " " + (c.original ? c.original : "-"));
            ViewImagesReading reading(files, request);
            EXPECT_EQ(reading.request(), request);
            const ViewImages images = reading.take();

            // A platform of its own, so that the messages counted below come from the in-turn
            // opening alone.
            ScriptedPlatform inTurn;
            inTurn.putFile("image.smc", demo);
            inTurn.putFile("original.smc", other);
            inTurn.putFile("cut.smc", cut);
            EditorState expected;
            std::unique_ptr<EditorState> expectedOriginal;
            const bool opened = openViewImages(expected, inTurn, request, expectedOriginal);
            // A refused image hides whatever is wrong with the original. With cut.smc as image and
            // missing.smc as original, the name expected in the message is cut.smc.
            const char* refused = imageRefused ? "cut.smc" : c.refused;
            EXPECT_EQ(opened, refused == nullptr);
            EXPECT_EQ(images.refusal.ok(), refused == nullptr);
            if (refused) {
                ASSERT_EQ(inTurn.messages().size(), 1u);
                // The reading hands its refusal back as a value while the in-turn call shows it as
                // a message; the two texts must be the same.
                EXPECT_EQ(images.refusal.message(), inTurn.messages().front());
                EXPECT_NE(images.refusal.message().find(refused), std::string::npos);
                if (imageRefused) {
                    EXPECT_EQ(images.original, nullptr);  // not read after the image
                }
                // After a refusal there is no pair of opened states to compare.
                continue;
            }
            ASSERT_NE(images.state, nullptr);
            EXPECT_TRUE(std::ranges::equal(images.state->rom.bytes(), expected.rom.bytes()));
            EXPECT_TRUE(images.state->catalogue == expected.catalogue);
            EXPECT_TRUE(images.state->charTables == expected.charTables);
            // The edited image keeps its bytes as loaded, while the original, checked further
            // down, does not.
            EXPECT_TRUE(images.state->keepsLoadedImage);
            EXPECT_FALSE(images.loaded.pending(*images.state));
            // The edit is made on a copy, so that images.state stays as loaded for the comparisons
            // after it. Flipping a bit with XOR changes the byte whatever it held, so the edit
            // can't turn out to be no change.
            EditorState edited = *images.state;
            edited.rom.bytes()[0x1234] ^= 1;
            EXPECT_TRUE(images.loaded.pending(edited));
            ASSERT_EQ(images.original != nullptr, c.original != nullptr);
            if (images.original) {
                EXPECT_TRUE(std::ranges::equal(images.original->rom.bytes(), expectedOriginal->rom.bytes()));
                EXPECT_TRUE(images.original->catalogue == expectedOriginal->catalogue);
                EXPECT_FALSE(images.original->keepsLoadedImage);
                // The two demo images differ, so a reading that returned the image in place of its
                // original would fail here.
                EXPECT_FALSE(std::ranges::equal(images.original->rom.bytes(), images.state->rom.bytes()));
            }
        }
    }
}

}  // namespace
}  // namespace zelm
