#include "ui/main/CloneGrid.h"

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
          clones.map(), rows_,
          [this](const uint32_t&, Clone*& clone) {
            std::unique_ptr<KaGridRow> row = makeRow(*clone);
            // A row made after the user moved or hid columns shows its cells under them.
            row->setColumnModel(&columns_);
            return row;
          },
          [](KaGridRow& row, Clone*& clone) { update(row, *clone); }) {
  columns_.add("title", kTitleWidth);
  columns_.add("status", placeholderWidth > kTitleWidth ? placeholderWidth - kTitleWidth : kTitleWidth);
  rows_.sortOnClicks(columns_);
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

// The cells by their columns, wherever the user moved them.
void CloneGrid::update(KaGridRow& row, const Clone& clone) {
  const std::string name = nameOf(clone);
  if (row.cellText(kNameColumn) != name) row.setCellText(kNameColumn, name.c_str());
  const std::string status = const_cast<Clone&>(clone).getStatus();
  if (row.cellText(kStatusColumn) != status) row.setCellText(kStatusColumn, status.c_str());
  if (row.background() != clone.rowColour()) row.setBackground(clone.rowColour());
}

int CloneGrid::nameEdited(uint32_t id, const std::string& name) { return engine_.renameClone(id, name); }
