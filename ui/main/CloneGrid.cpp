#include "ui/main/CloneGrid.h"

#include <cstdio>

#include "engine/IEngineControl.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/WinClone.h"
#include "widgets/KaGridStatic.h"

namespace {

const FontStyle kCellFont{"arial", 10, 400};

std::string nameOf(const Clone& clone) {
  const auto* window = dynamic_cast<const WinClone*>(&clone);
  return window ? window->displayName.c_str() : std::string();
}

}  // namespace

CloneGrid::CloneGrid(CloneList& clones, IEngineControl& engine, int placeholderWidth)
    : engine_(engine),
      adaptor_(
          clones.map(), rows_, [](const uint32_t&, Clone*& clone) { return makeRow(*clone); },
          [](KaGridRow& row, Clone*& clone) { update(row, *clone); }) {
  columns_.add("title", kTitleWidth);
  columns_.add("status", placeholderWidth > kTitleWidth ? placeholderWidth - kTitleWidth : kTitleWidth);
}

std::unique_ptr<KaGridRow> CloneGrid::makeRow(const Clone& clone) {
  auto row = std::make_unique<KaGridRow>();
  auto name = std::make_unique<KaGridStatic>(nameOf(clone).c_str());
  // Only this PC's windows take a name from the user.
  if (clone.localWindowClone()) name->makeEditable();
  row->attachCell(std::move(name));
  row->attachCell(std::make_unique<KaGridStatic>(""));
  row->setFont(kCellFont);
  update(*row, clone);
  return row;
}

void CloneGrid::update(KaGridRow& row, const Clone& clone) {
  const std::string name = nameOf(clone);
  if (row.cellText(kNameColumn) != name) row.setCellText(kNameColumn, name.c_str());
  const std::string status = statusOf(clone);
  if (row.cellText(kStatusColumn) != status) row.setCellText(kStatusColumn, status.c_str());
  if (row.background() != clone.rowColour()) row.setBackground(clone.rowColour());
}

std::string CloneGrid::statusOf(const Clone& clone) {
  std::string status = const_cast<Clone&>(clone).getStatus();
  const int64_t us = clone.localWindowClone() ? clone.keyDelayUs() : -1;
  if (us < 0) return status;
  if (!status.empty() && status.back() != ' ') status += ' ';
  return status + delayText(us);
}

std::string CloneGrid::delayText(int64_t us) {
  char text[40];
  std::snprintf(text, sizeof text, us < 10000 ? "delay %.2f ms" : "delay %.1f ms", static_cast<double>(us) / 1000.0);
  return text;
}

int CloneGrid::nameEdited(uint32_t id, const std::string& name) { return engine_.renameClone(id, name); }
