/*
 * Nothing is set up here beyond QObject; moc generates the signal bodies.
 */
#include "app/StoreSignals.h"

StoreSignals::StoreSignals(QObject* parent)
    : QObject(parent)
{
}

StoreSignals::~StoreSignals() = default;
