#pragma once
// Stand-in for the preferences dialog until the widgets library lands.

#include <QWidget>

#include "ini_editor.h"
#include "merge_display.h"
#include "run_state.h"

namespace tx {

void OpenPreferences(TIniEditor& ini, MergeDisplay& display, RunOptions& options, QWidget* parent);

}  // namespace tx
