// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// clang-format off
# /* c */ include <unistd.h>
/* c */ #include <sys/stat.h>
#inc\
lude <fcntl.h>

int Open(const char* name) { return open(name, 0) + static_cast<int>(getpid()); }
