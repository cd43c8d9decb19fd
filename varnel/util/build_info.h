#pragma once

// What was decided when the program was built.
namespace BuildInfo {

// Development builds: more logging, and the test login from the environment.
constexpr bool isDebugMode()
{
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

} // namespace BuildInfo
