#pragma once

#include <string>
#include <vector>

// One step of a stand-in plink's script, one per line:
//   out TEXT     write TEXT to standard output in one write
//   err TEXT     write TEXT to standard error in one write
//   sleep MS     wait
//   expect TEXT  read standard input until TEXT has come (exit 3 when the input ends first)
//   relay        copy standard input to standard output until it ends
//   hang         wait until killed
//   exit CODE    end with CODE (the end of the script is exit 0)
// TEXT takes \r, \n, \t, \\ and \xHH, so markers, line ends and split UTF-8 can be written exactly.
struct FakePlinkStep {
    std::string verb;
    std::string text;
    int number = 0;
};

// The error text is empty on success.
std::string parseFakePlinkScript(const std::string& script, std::vector<FakePlinkStep>& steps);
std::string unescape(const std::string& text, bool& ok);
