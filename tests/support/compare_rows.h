#pragma once

#include <vector>

#include <QList>

#include "varnel/compare/compare_controller.h"

// Rows and results for the compare tests.

// A controller environment for tests that build rows straight from results: its back end refuses.
CompareController::Env unusedBackEnd();

// A result whose rows are of the given kinds, each side's text naming its row ("l3", "r3").
DiffResult resultOf(const std::vector<DiffType>& kinds);

// A changed row made of the items; its texts are what the items rebuild.
DiffLine changedLine(const QList<CharDiffItem>& items);
