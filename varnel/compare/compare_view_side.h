#pragma once

#include <QString>

enum class CompareViewSide { Left, Right };

// "CompareViewSide." followed by the member name.
QString compareViewSideName(CompareViewSide side);
