#pragma once

#include <QString>

// Generated device output of a given size in UTF-8 bytes (roughly), the same on every run.
namespace bench_inputs {

// "show running-config" style lines of up to 100 columns ending in CR LF.
QString plainText(int bytes);
// Every word coloured: 16 colours with bold, 256-colour and truecolour foregrounds and backgrounds.
QString sgrHeavy(int bytes);
// Full-screen frames of a 120x40 alternate screen: each row positioned, written and erased to its end.
QString fullScreen(int bytes);
// CJK and emoji lines with combining marks.
QString wideText(int bytes);
// Sequences a hostile or broken device may send: huge counts, endless parameters and strings,
// random bytes.
QString adversarial(int bytes);

int utf8Size(const QString& text);

} // namespace bench_inputs
