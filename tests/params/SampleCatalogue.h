#pragma once

class CParameterCtrl;

// Fills the grid with the TK-310 parameter set as the operator sees it in
// English: four groups of list, number, decimal and password rows.
void FillSampleCatalogue(CParameterCtrl& grid);
