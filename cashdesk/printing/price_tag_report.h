#pragma once
// The cash desk's side of the back office's price tags (PriceTagPrinter in
// shell/services.h): frxReport_Cenniki over frxUserDataSet_Cenniki.

// The service, installed by the program's start (app/work_areas.cpp).
class PriceTagPrinter;
PriceTagPrinter& ThePriceTagPrinter();
