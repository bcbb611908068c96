#pragma once
// The skin choice: the program's looks are the Qt styles of this system, in
// the order QStyleFactory lists them; SkinIndex keeps the index, clamped to
// that list.
#include <QString>
#include <QStringList>

QStringList SkinNames();
// The style name of a stored index: an index past the list gives its last
// style, a negative one the first ("" when the list is empty).
int ClampSkinIndex(int index, int count);
QString SkinStyleName(int index);

// "Выбор Скина": the skin dialog preset to the current skin; on OK the chosen
// style is applied and SkinIndex takes its index.
void SkinLinkClick();
