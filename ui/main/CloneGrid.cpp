#include "ui/main/CloneGrid.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "engine/IEngineControl.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/WinClone.h"
#include "widgets/KaGridStatic.h"

namespace {

const FontStyle kCellFont{"arial", 10, 400};

std::string nameOf(const Clone& clone) {
  const auto* window = dynamic_cast<const WinClone*>(&clone);
  return window ? window->displayName.copy() : std::string();
}

}  // namespace

CloneGrid::CloneGrid(CloneList& clones, IEngineControl& engine, int placeholderWidth, Clock clock)
    : engine_(engine),
      clock_(clock ? std::move(clock) : Clock([] {
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
      })),
      adaptor_(
          clones.map(), rows_,
          [this](const uint32_t&, Clone*& clone) {
            std::unique_ptr<KaGridRow> row = makeRow(*clone);
            // A row made after the user moved or hid columns shows its cells under them.
            row->setColumnModel(&columns_);
            return row;
          },
          [this](KaGridRow& row, Clone*& clone) { update(row, *clone); }) {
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
  const std::string status = statusOf(clone);
  if (row.cellText(kStatusColumn) != status) row.setCellText(kStatusColumn, status.c_str());
  if (row.background() != clone.rowColour()) row.setBackground(clone.rowColour());
}

void CloneGrid::sync() {
  const uint32_t now = clock_();
  delaysDue_ = delaysDue_ || now - delaysLooked_ >= kDelayLookMs;
  if (delaysDue_) delaysLooked_ = now;
  adaptor_.sync();
  if (delaysDue_) delays_.swap(looking_);  // what is no longer listed goes
  looking_.clear();
  delaysDue_ = false;
}

int64_t CloneGrid::delayOf(const Clone& clone) {
  if (!clone.localWindowClone()) return -1;
  auto shown = delays_.find(clone.id());
  const int64_t us = delaysDue_ || shown == delays_.end() ? clone.keyDelayUs() : shown->second;
  if (delaysDue_) looking_[clone.id()] = us;
  else if (shown == delays_.end()) delays_[clone.id()] = us;
  return us;
}

std::string CloneGrid::statusOf(const Clone& clone) {
  std::string status = const_cast<Clone&>(clone).getStatus();
  const int64_t us = delayOf(clone);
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
