// A context menu's entries from a screen's actions, and an action waiting for the menu to go.

#include "core/widgets/menus/context_menu_entries.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

ContextMenuAction actionNamed(QString label, QString glyph, std::vector<QString>* ran,
                              bool destructive = false) {
  ContextMenuAction action;
  action.labelKey = label;
  action.label = label;
  action.glyph = glyph;
  action.destructive = destructive;
  action.action = [ran, label]() -> QCoro::Task<> {
    ran->push_back(label);
    co_return;
  };
  return action;
}

const halcy::HalcyMenuSection& onlySection(const halcy::HalcyMenuEntryList& entries) {
  EXPECT_EQ(entries->size(), 1u);
  return *entries->front()->asSection();
}

TEST(ContextMenuEntries, OneSectionOfLargeRowsInTheActionsOrder) {
  std::vector<QString> ran;
  ContextMenuAction pin = actionNamed("Pin", "pin", &ran);
  pin.detail = QStringLiteral("Keeps Ada at the top");
  pin.checked = true;
  const QList<ContextMenuAction> actions = {actionNamed("Send a track", "music", &ran), pin,
                                            actionNamed("Block", "block", &ran, true)};
  const halcy::HalcyMenuEntryList entries = contextMenuEntries(actions, QStringLiteral("Ada"), {});
  const halcy::HalcyMenuSection& section = onlySection(entries);
  EXPECT_EQ(section.title, QStringLiteral("Ada"));
  EXPECT_EQ(section.elementSize, halcy::HalcyMenuElementSize::large);
  ASSERT_EQ(section.children.size(), 3u);
  struct Row {
    QString title;
    std::optional<QString> subtitle;
    QString icon;
    bool destructive;
    halcy::HalcyMenuState state;
  };
  const std::vector<Row> rows = {
      {"Send a track", std::nullopt, "music", false, halcy::HalcyMenuState::off},
      {"Pin", QStringLiteral("Keeps Ada at the top"), "pin", false, halcy::HalcyMenuState::on},
      {"Block", std::nullopt, "block", true, halcy::HalcyMenuState::off},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const halcy::HalcyMenuItem* item = section.children[i]->asItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, rows[i].title);
    EXPECT_EQ(item->subtitle, rows[i].subtitle) << rows[i].title.toStdString();
    EXPECT_EQ(item->icon, rows[i].icon);
    EXPECT_EQ(item->destructive, rows[i].destructive);
    EXPECT_EQ(item->state, rows[i].state);
    EXPECT_TRUE(item->enabled);
    EXPECT_FALSE(item->keepsOpen);
  }
  // Without a menu presented the action runs at once.
  section.children[1]->asItem()->onSelected();
  EXPECT_EQ(ran, std::vector<QString>{"Pin"});
}

TEST(ContextMenuEntries, NoActionsStillGiveOneEmptySection) {
  const halcy::HalcyMenuEntryList entries = contextMenuEntries({}, std::nullopt, {});
  const halcy::HalcyMenuSection& section = onlySection(entries);
  EXPECT_TRUE(section.children.empty());
  EXPECT_FALSE(section.title.has_value());
}

TEST(ContextMenuEntries, AChosenActionRunsOnlyAfterTheMenuHasClosed) {
  std::vector<QString> ran;
  halcy::HalcyMenuPresentationController presentation;
  const halcy::HalcyMenuEntryList entries =
      contextMenuEntries({actionNamed("Pin", "pin", &ran)}, std::nullopt, &presentation);
  const halcy::HalcyPending shown;
  presentation.presented(shown);
  onlySection(entries).children.front()->asItem()->onSelected();
  EXPECT_TRUE(ran.empty());  // the menu is still closing
  shown.complete();
  EXPECT_EQ(ran, std::vector<QString>{"Pin"});
}

}  // namespace
