#include "front/start_up.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "front/unsaved_changes.h"
#include "support/scripted_platform.h"

namespace zelm {
namespace {

// A user who gives one answer to the save/discard/cancel question.
class AnsweringUser : public ScriptedPlatform {
public:
    explicit AnsweringUser(UnsavedAnswer answer) : answer_(answer) {}
    UnsavedAnswer askSaveDiscardCancel(std::string_view question) override {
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
        bool saveLeavesNothing;
        bool asked, saved, goesOn;
    };
    const Case cases[] = {
        {false, UnsavedAnswer::Cancel, false, false, false, true},
        {true, UnsavedAnswer::Discard, false, true, false, true},
        {true, UnsavedAnswer::Cancel, true, true, false, false},
        {true, UnsavedAnswer::Save, true, true, true, true},
        {true, UnsavedAnswer::Save, false, true, true, false},  // a cancelled or refused save stays
    };
    for (const Case& c : cases) {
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
            ASSERT_EQ(user.asked.size(), c.asked ? 1u : 0u);
            if (c.asked) {
                EXPECT_EQ(user.asked.front(), unsavedChangesQuestion(moment));
            }
        }
    }
}

TEST(StartUp, ViewTakesTheImageAndItsOriginalInEitherOrder) {
    using Arguments = std::vector<std::string>;
    struct Case {
        Arguments arguments;
        std::optional<std::string> image, original;
    };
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
        EXPECT_EQ(request->image, std::filesystem::path(std::u8string(c.image->begin(), c.image->end())));
        ASSERT_EQ(request->original.has_value(), c.original.has_value());
        if (c.original) {
            EXPECT_EQ(*request->original, std::filesystem::path(std::u8string(c.original->begin(), c.original->end())));
        }
    }
}

}  // namespace
}  // namespace zelm
