#include "win32/viewer_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>

#include "base/messages.h"
#include "catalogue/rom_writer.h"
#include "support/demo_image.h"
#include "win32_test_support.h"

namespace zelm {
namespace {

class ViewerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_ = std::make_unique<EditorState>(test::loadedDemoState());
        viewer_ = std::make_unique<ViewerWindow>(*state_, nullptr);
        viewer_->show();
        test::pumpMessages();
    }

    std::wstring cellText(HWND list, int row, int column) const {
        std::wstring text(512, L'\0');
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        text.resize(static_cast<std::size_t>(
            ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item))));
        return text;
    }

    std::unique_ptr<EditorState> state_;
    std::unique_ptr<ViewerWindow> viewer_;
};

TEST_F(ViewerWindowTest, FiveTabsInTheirOrder) {
    ASSERT_EQ(::SendMessageW(viewer_->tabs(), TCM_GETITEMCOUNT, 0, 0), ViewerWindow::TabCount);
    const MessageId names[] = {MessageId::ViewerTabNames, MessageId::ViewerTabMessages, MessageId::ViewerTabFaces,
                               MessageId::ViewerTabUnits, MessageId::ViewerTabRoom};
    for (int tab = 0; tab < ViewerWindow::TabCount; ++tab) {
        std::wstring text(64, L'\0');
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        ASSERT_TRUE(::SendMessageW(viewer_->tabs(), TCM_GETITEMW, static_cast<WPARAM>(tab),
                                   reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(std::wstring(text.c_str()), screenText(messageText(names[tab]))) << tab;
    }
    EXPECT_EQ(test::windowTextOf(viewer_->window()), screenText(messageText(MessageId::ViewerTitle)));
}

TEST_F(ViewerWindowTest, TheListsHoldEveryNameAndMessageAsTheListingGivesThem) {
    for (const auto& [tab, entries] : {std::pair{ViewerWindow::NamesTab, listNames(*state_)},
                                       std::pair{ViewerWindow::MessagesTab, listMessages(*state_)}}) {
        HWND list = viewer_->list(tab);
        ASSERT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(entries.size()));
        for (int row : {0, 1, static_cast<int>(entries.size()) - 1}) {
            const ListedEntry& entry = entries[static_cast<std::size_t>(row)];
            EXPECT_EQ(cellText(list, row, 0), wideFromUtf8(entry.label));
            EXPECT_EQ(cellText(list, row, 2), std::to_wstring(entry.exportLine));
        }
    }
    EXPECT_EQ(::SendMessageW(viewer_->list(ViewerWindow::NamesTab), LVM_GETITEMCOUNT, 0, 0), 2510);
    EXPECT_EQ(::SendMessageW(viewer_->list(ViewerWindow::MessagesTab), LVM_GETITEMCOUNT, 0, 0), 5607);
}

TEST_F(ViewerWindowTest, TypingIntoTheSearchFieldFiltersAsTheListingMatches) {
    const std::vector<ListedEntry> names = listNames(*state_);
    viewer_->selectTab(ViewerWindow::NamesTab);
    for (const char* query : {"F1 A3", "1a3", "0x1A3", "419", "no such name at all"}) {
        ::SetWindowTextW(viewer_->search(ViewerWindow::NamesTab), wideFromUtf8(query).c_str());  // as typed
        std::size_t expected = 0;
        for (const ListedEntry& entry : names) expected += entryMatches(entry, query) ? 1 : 0;
        EXPECT_EQ(viewer_->visibleRows(ViewerWindow::NamesTab), static_cast<int>(expected)) << query;
        EXPECT_EQ(::SendMessageW(viewer_->list(ViewerWindow::NamesTab), LVM_GETITEMCOUNT, 0, 0),
                  static_cast<LRESULT>(expected));
        for (int row = 0; row < viewer_->visibleRows(ViewerWindow::NamesTab); ++row) {
            EXPECT_TRUE(entryMatches(viewer_->visibleEntry(ViewerWindow::NamesTab, row), query)) << query;
        }
    }
    ::SetWindowTextW(viewer_->search(ViewerWindow::NamesTab), L"");
    EXPECT_EQ(viewer_->visibleRows(ViewerWindow::NamesTab), 2510);
}

TEST_F(ViewerWindowTest, EveryFaceAndTheUnitUnderThePointer) {
    EXPECT_EQ(::SendMessageW(viewer_->faceList(), LVM_GETITEMCOUNT, 0, 0), kFaceCount);
    viewer_->selectTab(ViewerWindow::UnitsTab);
    // The third unit graphic of the second row, at twice its size.
    const LPARAM point = MAKELPARAM(2 * 16 * 2 + 5, 2 * 16 + 5);
    ::SendMessageW(viewer_->unitSheet(), WM_MOUSEMOVE, 0, point);
    EXPECT_EQ(test::windowTextOf(viewer_->unitUnderPointer()),
              screenText(messageText(MessageId::ViewerUnitUnderPointer, 32 + 2, 32 + 2)));
    EXPECT_EQ(ViewerWindow::unitAt(POINT{-1, 0}), -1);
    EXPECT_EQ(ViewerWindow::unitAt(POINT{32 * 32, 0}), -1);
    EXPECT_EQ(ViewerWindow::unitAt(POINT{0, 2 * 16 * 185}), -1);
}

TEST_F(ViewerWindowTest, TheRoomBarsShowWhatASaveNeedsAgainstTheRoom) {
    const FillReport report = measureFill(*state_);
    const AreaFill* areas[] = {&report.names, &report.palettes};
    for (int area = 0; area < ViewerWindow::kAreaCount; ++area) {
        const AreaFill& fill = *areas[area];
        HWND bar = viewer_->roomBar(area);
        EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0), static_cast<LRESULT>(fill.room)) << area;
        EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), static_cast<LRESULT>(std::min(fill.needed, fill.room)))
            << area;
        const std::wstring label = test::windowTextOf(viewer_->roomLabel(area));
        EXPECT_NE(label.find(screenText(messageText(MessageId::ViewerRoomFigures,
                                                    static_cast<long long>(fill.needed),
                                                    static_cast<long long>(fill.room)))),
                  std::wstring::npos)
            << area;
    }
    // Faces, unit graphics and messages share the free regions: one bar.
    const AreaFill* shared[] = {&report.faces, &report.unitGraphics, &report.messages};
    ASSERT_EQ(viewer_->sharedParts().size(), 3u);
    long long needed = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(viewer_->sharedParts()[i].bytes, static_cast<long long>(shared[i]->needed)) << i;
        needed += shared[i]->needed;
    }
    EXPECT_EQ(viewer_->sharedParts()[0].name, screenText(messageText(MessageId::InfoFaces)));
    EXPECT_EQ(viewer_->sharedRoom(), static_cast<long long>(report.faces.room));
    EXPECT_TRUE(viewer_->sharedFits());
    EXPECT_EQ(viewer_->sharedTotal(),
              screenText(messageText(MessageId::ViewerSharedTotal, needed, viewer_->sharedRoom(),
                                     static_cast<int>(needed * 100 / viewer_->sharedRoom()))));
}

}  // namespace
}  // namespace zelm
