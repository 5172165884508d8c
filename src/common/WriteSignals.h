#pragma once
// A program that writes files for others treats a closed pipe and a file size limit as write errors
// (EPIPE, EFBIG) that its writers handle, rather than as signals that end it mid-record.
namespace ledgerbeam {

void TreatWriteSignalsAsErrors();

}  // namespace ledgerbeam
