#pragma once

#include <functional>
#include <string>
#include <string_view>

// Finds the client's "$$set_term_size(C,R);" in the input stream, also when it is split across
// reads; everything that is not such a command passes through unchanged and in order.
class SizeCommandFilter {
public:
    using SizeHandler = std::function<void(int columns, int rows)>;

    explicit SizeCommandFilter(SizeHandler onSize);

    // Returns the input to forward now; a possible beginning of a command is held back.
    std::string feed(std::string_view bytes);

private:
    enum class Step { Prefix, Columns, Rows, End };

    bool accept(char c);
    void reset();

    SizeHandler m_onSize;
    std::string m_held;
    Step m_step = Step::Prefix;
    int m_columns = 0;
    int m_rows = 0;
    int m_digits = 0;
};
