/* The libraries and programs the installed program takes from the system's
 * packages, each with the Debian package that brings it. Plain C: the
 * installer's first stage, which runs before any library but the C library is
 * loaded, reads the same table as the wizard. */
#ifndef KAVIO_SYSTEM_LIBRARY_TABLE_H
#define KAVIO_SYSTEM_LIBRARY_TABLE_H

enum KavioNeedKind {
    KavioNeedLibrary = 0,  /* a shared library's soname (loaded with dlopen) */
    KavioNeedQtPlugin = 1, /* a plugin's path below Qt's plugin folder */
    KavioNeedProgram = 2   /* a program found in PATH */
};

struct KavioSystemNeed {
    const char* file;
    const char* package;
    enum KavioNeedKind kind;
    int wizard; /* the installer's wizard needs it too */
};

static const struct KavioSystemNeed kKavioSystemNeeds[] = {
    {"libQt6Core.so.6", "libqt6core6", KavioNeedLibrary, 1},
    {"libQt6Gui.so.6", "libqt6gui6", KavioNeedLibrary, 1},
    {"libQt6Widgets.so.6", "libqt6widgets6", KavioNeedLibrary, 1},
    {"libQt6PrintSupport.so.6", "libqt6printsupport6", KavioNeedLibrary, 0},
    {"libQt6Sql.so.6", "libqt6sql6", KavioNeedLibrary, 0},
    {"libQt6Network.so.6", "libqt6network6", KavioNeedLibrary, 0},
    {"libQt6Multimedia.so.6", "libqt6multimedia6", KavioNeedLibrary, 0},
    {"libQt6DBus.so.6", "libqt6dbus6", KavioNeedLibrary, 0},
    {"sqldrivers/libqsqlibase.so", "libqt6sql6-ibase", KavioNeedQtPlugin, 0},
    {"libfbclient.so.2", "libfbclient2", KavioNeedLibrary, 0},
    {"libcurl.so.4", "libcurl4", KavioNeedLibrary, 0},
    {"libxlsxwriter.so.4", "libxlsxwriter4", KavioNeedLibrary, 0},
    {"libminizip.so.1", "libminizip1", KavioNeedLibrary, 0},
    {"libfreexl.so.1", "libfreexl1", KavioNeedLibrary, 0},
    {"libqpdf.so.29", "libqpdf29", KavioNeedLibrary, 0},
    {"libcups.so.2", "libcups2", KavioNeedLibrary, 0},
    /* the help launcher opens the help page in the desktop's browser with it */
    {"xdg-open", "xdg-utils", KavioNeedProgram, 0},
};

#endif
