#pragma once
// Password check boxes of the settings pages: each enables its password
// fields while checked. Connect wires them by name below `root`; Apply runs
// every handler once with the boxes as they are (the page fill).
class QWidget;

void ConnectPasswordCheckBoxes(QWidget* root);
void ApplyPasswordCheckBoxes(QWidget* root);
