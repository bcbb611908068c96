#pragma once
// The cash desk's side of the back office's price tags (PriceTagPrinter in
// shell/services.h): frxReport_Cenniki over frxUserDataSet_Cenniki.

// Installs the service (the program's start, tests).
void InstallPriceTagReport();
