// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <ctime>
#include <random>
#include <thread>

// Each function reaches the machine's entropy, clock or sleep by a different call.
extern "C" int usleep(unsigned microseconds);

// The temporary's constructor, call and destructor are three references on one line.
unsigned Seed() { return std::random_device()(); }
long Now() { return std::chrono::system_clock::now().time_since_epoch().count(); }
long Time() { return static_cast<long>(std::time(nullptr)); }
void Rest() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
int Nap() { return usleep(1); }
