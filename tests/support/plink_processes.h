#pragma once

// Whether a plink or puttygen we started still runs (zombies do not count).
bool plinkLeft();
