/* Setup's first stage: the front of the setup file, linked with the C library
 * alone, so that it runs on any desktop, also one without Qt. It checks the
 * wizard's own libraries (Qt's) and, when they are there, starts the wizard
 * that the setup file carries behind it, telling it where the setup file is
 * (the wizard names what else the installed program misses). When they are
 * missing it checks every library and program the wizard and the installed
 * program take from the system and names the packages of all that are
 * missing (in a window where a desktop has a tool for one, and on the
 * terminal).
 *
 * The setup file: first stage | wizard | installed files | trailer | footer.
 * The footer is the trailer's SHA-256 (32 bytes), its length (8 bytes,
 * little-endian) and "KAVIOSFX"; the trailer (JSON) gives the wizard's place
 * as "wizardOffset" (its first byte) and "programSize" (the byte after it). */
#define _GNU_SOURCE
#include "setup/common/system_library_table.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef KAVIO_QT_PLUGIN_DIR
#define KAVIO_QT_PLUGIN_DIR "/usr/lib/x86_64-linux-gnu/qt6/plugins"
#endif

extern char** environ;

static const char kTitle[] = "Kavio 2.09";
static const char kTag[] = "KAVIOSFX";
enum { kFooterSize = 32 + 8 + 8, kMaxTrailer = 1 << 20 };

static int ProgramInPath(const char* name) {
    const char* path = getenv("PATH");
    if (!path || !*path)
        path = "/usr/local/bin:/usr/bin:/bin";
    char candidate[PATH_MAX];
    while (*path) {
        const char* end = strchr(path, ':');
        const size_t len = end ? (size_t)(end - path) : strlen(path);
        if (len > 0 && snprintf(candidate, sizeof candidate, "%.*s/%s", (int)len, path, name) < (int)sizeof candidate &&
            access(candidate, X_OK) == 0)
            return 1;
        path += len;
        if (*path == ':')
            ++path;
    }
    return 0;
}

static int NeedPresent(const struct KavioSystemNeed* need) {
    switch (need->kind) {
    case KavioNeedProgram: return ProgramInPath(need->file);
    case KavioNeedQtPlugin: {
        char path[PATH_MAX];
        snprintf(path, sizeof path, "%s/%s", KAVIO_QT_PLUGIN_DIR, need->file);
        return access(path, R_OK) == 0;
    }
    case KavioNeedLibrary:
    default: {
        void* handle = dlopen(need->file, RTLD_LAZY | RTLD_LOCAL);
        if (!handle)
            return 0;
        dlclose(handle);
        return 1;
    }
    }
}

/* Runs a program with its arguments and waits for it; 0 when it could not be
 * started at all. */
static int RunTool(char* const args[]) {
    const pid_t pid = fork();
    if (pid < 0)
        return 0;
    if (pid == 0) {
        execvp(args[0], args);
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}

/* `text` with its lines broken at blanks so that none is longer than
 * `width` (a word longer than that stays whole), into `out`. */
static void Wrap(const char* text, int width, char* out, size_t size) {
    size_t n = 0;
    int column = 0;
    for (const char* p = text; *p && n + 2 < size;) {
        if (*p == '\n') {
            out[n++] = *p++;
            column = 0;
            continue;
        }
        const char* end = p;
        while (*end && *end != ' ' && *end != '\n')
            ++end;
        const int len = (int)(end - p);
        if (column > 0 && column + len > width) {
            while (n > 0 && out[n - 1] == ' ')
                --n, --column;
            out[n++] = '\n';
            column = 0;
        }
        for (; p < end && n + 2 < size; ++p, ++column)
            out[n++] = *p;
        if (*p == ' ' && n + 2 < size) {
            out[n++] = *p++;
            ++column;
        }
    }
    out[n] = '\0';
}

/* Says a text: always on the terminal, and in a window where a desktop is
 * there and one of the usual tools for a message window is found. The tools
 * that draw UTF-8 come first; xmessage draws every byte as Latin-1 and never
 * breaks a line, so it gets `ascii` (English, in ASCII), broken into lines
 * that fit its window, under a title of its own. */
static void Tell(const char* text, const char* ascii) {
    fprintf(stderr, "%s\n", text);
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return;
    char title[64];
    snprintf(title, sizeof title, "Установка - %s", kTitle);
    char asciiTitle[64];
    snprintf(asciiTitle, sizeof asciiTitle, "%s Setup", kTitle);
    static char plain[8192];
    Wrap(ascii, 64, plain, sizeof plain);
    char* zenity[] = {"zenity", "--error", "--no-markup", "--title", title, "--text", (char*)text, NULL};
    char* kdialog[] = {"kdialog", "--title", title, "--error", (char*)text, NULL};
    char* gxmessage[] = {"gxmessage", "-title", title, "-center", "-buttons", "OK:0", (char*)text, NULL};
    char* xmessage[] = {"xmessage", "-title", asciiTitle, "-center", "-buttons", "OK:0", plain, NULL};
    char* notify[] = {"notify-send", "-u", "critical", title, (char*)text, NULL};
    char** tools[] = {zenity, kdialog, gxmessage, xmessage, notify};
    for (size_t i = 0; i < sizeof tools / sizeof tools[0]; ++i)
        if (ProgramInPath(tools[i][0]) && RunTool(tools[i]))
            return;
}

/* The value of a whole-number key of the trailer; -1 when it is not there. */
static long long TrailerNumber(const char* trailer, const char* key) {
    char quoted[64];
    snprintf(quoted, sizeof quoted, "\"%s\":", key);
    const char* at = strstr(trailer, quoted);
    if (!at)
        return -1;
    char* end = NULL;
    errno = 0;
    const long long value = strtoll(at + strlen(quoted), &end, 10);
    return errno == 0 && end != at + strlen(quoted) && value >= 0 ? value : -1;
}

/* The text value of a key of the trailer, copied into `out`; 0 when it is not there. */
static int TrailerText(const char* trailer, const char* key, char* out, size_t size) {
    char quoted[64];
    snprintf(quoted, sizeof quoted, "\"%s\":\"", key);
    const char* at = strstr(trailer, quoted);
    if (!at)
        return 0;
    at += strlen(quoted);
    const char* end = strchr(at, '"');
    if (!end || (size_t)(end - at) >= size)
        return 0;
    memcpy(out, at, (size_t)(end - at));
    out[end - at] = '\0';
    return 1;
}

static int ReadAt(int fd, void* buffer, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, (char*)buffer + done, size - done, offset + (off_t)done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        done += (size_t)n;
    }
    return 1;
}

/* SHA-256 (FIPS 180-4), for the check of the wizard before it is started. */
struct Sha256 {
    uint32_t h[8];
    unsigned char block[64];
    size_t used;
    uint64_t bytes;
};

static const uint32_t kSha256K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

static uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

static void Sha256Block(struct Sha256* s, const unsigned char* p) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t)p[4 * i] << 24 | (uint32_t)p[4 * i + 1] << 16 | (uint32_t)p[4 * i + 2] << 8 | p[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = s->h[0], b = s->h[1], c = s->h[2], d = s->h[3], e = s->h[4], f = s->h[5], g = s->h[6], h = s->h[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kSha256K[i] + w[i];
        const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    s->h[0] += a, s->h[1] += b, s->h[2] += c, s->h[3] += d, s->h[4] += e, s->h[5] += f, s->h[6] += g, s->h[7] += h;
}

static void Sha256Init(struct Sha256* s) {
    static const uint32_t init[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    memcpy(s->h, init, sizeof init);
    s->used = 0;
    s->bytes = 0;
}

static void Sha256Add(struct Sha256* s, const unsigned char* p, size_t n) {
    s->bytes += n;
    while (n > 0) {
        const size_t take = 64 - s->used < n ? 64 - s->used : n;
        memcpy(s->block + s->used, p, take);
        s->used += take;
        p += take;
        n -= take;
        if (s->used == 64) {
            Sha256Block(s, s->block);
            s->used = 0;
        }
    }
}

/* The digest as 64 lower-case hex digits and a NUL. */
static void Sha256Hex(struct Sha256* s, char out[65]) {
    const uint64_t bits = s->bytes * 8;
    const unsigned char one = 0x80, zero = 0;
    Sha256Add(s, &one, 1);
    while (s->used != 56)
        Sha256Add(s, &zero, 1);
    unsigned char length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = (unsigned char)(bits >> (56 - 8 * i));
    Sha256Add(s, length, 8);
    for (int i = 0; i < 8; ++i)
        snprintf(out + 8 * i, 9, "%08x", (unsigned)s->h[i]);
}

/* Whether a list of words, each after a blank, holds the word. */
static int HasWord(const char* list, const char* word) {
    const size_t len = strlen(word);
    for (const char* at = strstr(list, word); at; at = strstr(at + 1, word))
        if (at > list && at[-1] == ' ' && (at[len] == ' ' || at[len] == '\0'))
            return 1;
    return 0;
}

static int Damaged(void) {
    Tell("Файл установки неполный или повреждён. Скачайте файл установки заново.",
         "The setup file is incomplete or damaged. Download the setup file again.");
    return 1;
}

/* The command that installs `packages` (each after a blank), its lines cut
 * with the shell's line continuation so that each fits `width` columns and
 * the whole can still be typed or pasted as it stands. */
static void InstallCommand(const char* packages, int width, const char* indent, char* out, size_t size) {
    snprintf(out, size, "%ssudo apt-get install", indent);
    int column = (int)strlen(out);
    for (const char* p = packages; *p;) {
        while (*p == ' ')
            ++p;
        const char* end = p;
        while (*end && *end != ' ')
            ++end;
        if (end == p)
            break;
        const int len = (int)(end - p);
        const size_t used = strlen(out);
        if (column + 1 + len + 2 > width) {
            snprintf(out + used, size - used, " \\\n%s    %.*s", indent, len, p);
            column = (int)strlen(indent) + 4 + len;
        } else {
            snprintf(out + used, size - used, " %.*s", len, p);
            column += 1 + len;
        }
        p = end;
    }
}

int main(int argc, char** argv) {
    (void)argc;
    /* The wizard's own libraries first: with them there the wizard starts at
     * once and names what else is missing itself; nothing else is loaded
     * here. */
    const size_t count = sizeof kKavioSystemNeeds / sizeof kKavioSystemNeeds[0];
    int wizardMissing = 0;
    for (size_t i = 0; i < count && !wizardMissing; ++i)
        if (kKavioSystemNeeds[i].wizard && !NeedPresent(&kKavioSystemNeeds[i]))
            wizardMissing = 1;
    /* Without them the wizard cannot start: all that is missing is named
     * here, each package once, in table order. */
    if (wizardMissing) {
        char names[2048] = "", command[2048] = "";
        size_t missing = 0;
        for (size_t i = 0; i < count; ++i) {
            const struct KavioSystemNeed* need = &kKavioSystemNeeds[i];
            if (HasWord(command, need->package) || NeedPresent(need))
                continue;
            if (missing++ > 0)
                strncat(names, ", ", sizeof names - strlen(names) - 1);
            strncat(names, need->package, sizeof names - strlen(names) - 1);
            strncat(command, " ", sizeof command - strlen(command) - 1);
            strncat(command, need->package, sizeof command - strlen(command) - 1);
        }
        char text[8192];
        snprintf(text, sizeof text,
                 "Для установки и работы программы %s нужны пакеты системы, которые не установлены: %s.\n"
                 "Установите их командой:\n    sudo apt-get install%s\nи запустите установку снова.",
                 kTitle, names, command);
        char typed[4096];
        InstallCommand(command, 62, "  ", typed, sizeof typed);
        char ascii[8192];
        snprintf(ascii, sizeof ascii,
                 "%s cannot be installed yet: the system lacks these packages: %s.\n\n"
                 "Install them with this command in a terminal:\n\n%s\n\nThen start Setup again.",
                 kTitle, names, typed);
        Tell(text, ascii);
        return 1;
    }

    /* The wizard: from the setup file into a file of memory, started from there. */
    char self[PATH_MAX];
    const ssize_t selfLen = readlink("/proc/self/exe", self, sizeof self - 1);
    if (selfLen <= 0)
        return Damaged();
    self[selfLen] = '\0';
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < kFooterSize)
        return Damaged();
    unsigned char footer[kFooterSize];
    if (!ReadAt(fd, footer, sizeof footer, st.st_size - kFooterSize) || memcmp(footer + 40, kTag, 8) != 0)
        return Damaged();
    uint64_t trailerSize = 0;
    for (int i = 7; i >= 0; --i)
        trailerSize = (trailerSize << 8) | footer[32 + i];
    if (trailerSize == 0 || trailerSize > kMaxTrailer || (off_t)trailerSize > st.st_size - kFooterSize)
        return Damaged();
    char* trailer = calloc(1, trailerSize + 1);
    if (!trailer || !ReadAt(fd, trailer, trailerSize, st.st_size - kFooterSize - (off_t)trailerSize))
        return Damaged();
    const long long from = TrailerNumber(trailer, "wizardOffset");
    const long long to = TrailerNumber(trailer, "programSize");
    char want[65] = "";
    const int hasHash = TrailerText(trailer, "programSha256", want, sizeof want);
    free(trailer);
    if (from <= 0 || to <= from || to > st.st_size || !hasHash)
        return Damaged();
    /* The first stage and the wizard are what the trailer says they are:
     * nothing changed is started. */
    {
        struct Sha256 hash;
        Sha256Init(&hash);
        unsigned char block[65536];
        for (off_t at = 0; at < (off_t)to;) {
            const size_t n = (size_t)((off_t)to - at < (off_t)sizeof block ? (off_t)to - at : (off_t)sizeof block);
            if (!ReadAt(fd, block, n, at))
                return Damaged();
            Sha256Add(&hash, block, n);
            at += (off_t)n;
        }
        char got[65];
        Sha256Hex(&hash, got);
        if (strcmp(got, want) != 0) {
            Tell("Файл установки повреждён: программа установки изменена. Скачайте файл установки заново.",
                 "The setup file is damaged: its setup program was changed. Download the setup file again.");
            return 1;
        }
    }

    const int wizard = memfd_create("Setup", MFD_CLOEXEC);
    if (wizard < 0)
        return Damaged();
    off_t at = (off_t)from;
    if (copy_file_range(fd, &at, wizard, NULL, (size_t)(to - from), 0) != (ssize_t)(to - from)) {
        /* A kernel or file system without copy_file_range: by hand. */
        char block[65536];
        if (ftruncate(wizard, 0) != 0 || lseek(wizard, 0, SEEK_SET) != 0)
            return Damaged();
        for (at = (off_t)from; at < (off_t)to;) {
            const size_t n = (size_t)((off_t)to - at < (off_t)sizeof block ? (off_t)to - at : (off_t)sizeof block);
            if (!ReadAt(fd, block, n, at) || write(wizard, block, n) != (ssize_t)n)
                return Damaged();
            at += (off_t)n;
        }
    }
    close(fd);
    setenv("KAVIO_SETUP_FILE", self, 1);
    fexecve(wizard, argv, environ);
    const int error = errno;
    char text[512], ascii[512];
    snprintf(text, sizeof text, "Не удалось запустить программу установки: %s.", strerror(error));
    snprintf(ascii, sizeof ascii, "The setup program could not be started (error %d).", error);
    Tell(text, ascii);
    return 1;
}
