#pragma once

class Config;
class FileSys;
class Loger;

// What the session engine uses of the client: its settings, its log and its folders.
struct SessionServices {
    Config& config;
    Loger& log;
    FileSys& fileSys;
};
