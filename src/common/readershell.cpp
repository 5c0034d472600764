#include "common/readershell.h"

ReaderShell::ReaderShell(QObject *parent) : QObject(parent) {}

ReaderShell::~ReaderShell() = default;
