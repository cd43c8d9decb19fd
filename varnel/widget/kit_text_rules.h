#pragma once

// Hands the application's text rules (StringHelper's) to the control kit.
void installKitTextRules();
