/* Setup's first stage: the front of the setup file, linked with the C library
 * alone, so that it runs on any desktop, also one without Qt. It checks the
 * libraries and programs the wizard and the installed program take from the
 * system; when some are missing it names their packages (in a window where a
 * desktop has a tool for one, and on the terminal), else it starts the wizard
 * that the setup file carries behind it, telling it where the setup file is.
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

/* Says a text: always on the terminal, and in a window where a desktop is
 * there and one of the usual tools for a message window is found. */
static void Tell(const char* text) {
    fprintf(stderr, "%s\n", text);
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return;
    char title[64];
    snprintf(title, sizeof title, "Установка - %s", kTitle);
    char* zenity[] = {"zenity", "--error", "--no-markup", "--title", title, "--text", (char*)text, NULL};
    char* kdialog[] = {"kdialog", "--title", title, "--error", (char*)text, NULL};
    char* xmessage[] = {"xmessage", "-center", "-buttons", "OK:0", (char*)text, NULL};
    char* notify[] = {"notify-send", "-u", "critical", title, (char*)text, NULL};
    char** tools[] = {zenity, kdialog, xmessage, notify};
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

/* Whether a list of words, each after a blank, holds the word. */
static int HasWord(const char* list, const char* word) {
    const size_t len = strlen(word);
    for (const char* at = strstr(list, word); at; at = strstr(at + 1, word))
        if (at > list && at[-1] == ' ' && (at[len] == ' ' || at[len] == '\0'))
            return 1;
    return 0;
}

static int Damaged(void) {
    Tell("Файл установки неполный или повреждён. Скачайте файл установки заново.");
    return 1;
}

int main(int argc, char** argv) {
    (void)argc;
    /* What is missing, each package once, in table order. */
    const size_t count = sizeof kKavioSystemNeeds / sizeof kKavioSystemNeeds[0];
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
    if (missing > 0) {
        char text[8192];
        snprintf(text, sizeof text,
                 "Для установки и работы программы %s нужны пакеты системы, которые не установлены: %s.\n"
                 "Установите их командой:\n    sudo apt-get install%s\nи запустите установку снова.",
                 kTitle, names, command);
        Tell(text);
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
    free(trailer);
    if (from <= 0 || to <= from || to > st.st_size)
        return Damaged();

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
    char text[512];
    snprintf(text, sizeof text, "Не удалось запустить программу установки: %s.", strerror(errno));
    Tell(text);
    return 1;
}
