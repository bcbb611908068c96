#pragma once
// The sample panel of the settings' kitchen page (ExPanel_NK with its list
// ListView_NK): it previews the chosen width, fonts, columns and header, and
// its column widths become the stored widths of the panel columns.
class KitchenPanel;
class QWidget;

// Builds the sample panel into `parent` (once; later calls answer it).
KitchenPanel* BuildKitchenPreview(QWidget* parent);
KitchenPanel* KitchenPreviewPanel();

// The sample again from the settings: width, header from sample values,
// columns and seven sample rows.
void ShowKitchenPanelPreview();
// The caption of the sample without the two-line header.
class QString;
QString BuildPanelCaptionSample();
// The sample's column widths into ShirKolK (the columns present) and its
// width into ShirPanK.
void SaveKitchenColumnWidths();
