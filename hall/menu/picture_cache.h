#pragma once
// Dish pictures in the picture folder "foto": the cache of the database
// pictures ("foto" + dish ID + "_" + size class + extension, size classes
// "B" big, "S" small, "M" a third class), the pictures chosen for a dish on
// this workstation, and the resizing of chosen picture files.
#include "shell/picture_files.h"

#include <QByteArray>
#include <QString>

struct AListBl;

// The extension a stored RASSH may give a cached file: a dot and 1 to 5
// letters or digits of the allowed picture kinds (".jpg", ".jpeg", ".png",
// ".bmp", ".gif"), lower-cased; anything else gives ".jpg".
QString SafePictureExtension(const QString& rassh);

// The cache file of one database picture: empty unless the stored size is
// over 100 bytes and there are bytes; the file is written (the blob's own
// bytes) only when it is missing or its size differs from both the stored
// size and the blob's length. Answers the file's path, or empty.
QString CacheDishPhoto(qint32 dishId, QChar sizeClass, qint64 storedSize, const QString& rassh, const QByteArray& blob);

// Network mode: the cached file of a dish's database picture of that size
// class, fetched when needed; false (empty name) when there is none.
// Database errors reach the caller.
bool FetchDishPhoto(qint32 dishId, QChar sizeClass, QString& fileName);
// The same for a dish whose stored size and extension are known already (the
// menu load reads them with the dish): the blob is read only when the cache
// file is missing or its size differs from the stored size.
QString FetchDishPhotoOfSize(qint32 dishId, QChar sizeClass, qint64 storedSize, const QString& rassh);

// A resized copy (maximum height) of a picture chosen for a dish, named after
// the server time in the picture folder. False when it could not be stored:
// `fileName` is then left empty and the caller keeps the dish's picture.
bool StoreDishPhoto(const QString& source, int maxHeight, QString& fileName);

// Network mode: removes the dish's database pictures; then, when the dish has
// a picture, its cached files of the three classes with the extension of
// `fileName`. Database errors reach the caller.
void DeleteDishPhotos(const AListBl& dish, const QString& fileName);
// The cached files only (both modes).
void DeleteCachedDishPhotos(qint32 dishId, const QString& fileName);
