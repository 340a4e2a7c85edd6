// The commands of `resonance`; each answers its exit code or throws HostError. Main thread
// only: the render runs on it too, and `stop` is set by the signal handler.
#pragma once

#include <csignal>
#include <string>

#include "command_line.h"

int runRender(const CommandLine& line, const std::string& pluginPath, const volatile std::sig_atomic_t* stop);
int runInfo(const CommandLine& line, const std::string& pluginPath);
int runDemo(const CommandLine& line, const std::string& pluginPath, const volatile std::sig_atomic_t* stop);
int runSnapshot(const CommandLine& line, const std::string& pluginPath, const volatile std::sig_atomic_t* stop);
