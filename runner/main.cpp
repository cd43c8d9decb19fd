#include "varnel/main.h"

int main(int argc, char** argv)
{
    return VarnelMain::run(argc, argv);
}
