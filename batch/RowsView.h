#pragma once

#include "batch/BatchRow.h"

#include <QList>
#include <iterator>
#include <memory>

// The rows of the list as its copies share them: copying the list, as each
// save of it does, costs a pointer per row, and a row is copied only when it
// changes while a copy still holds it.
using TSharedRows = QList<std::shared_ptr<const TBatchRow>>;

// Rows to read in list order, whether a list holds them in place or shares
// them. It refers to the list it was made from and lives no longer.
class TRowsView {
public:
    TRowsView(const QList<TBatchRow>& rows) : m_inPlace(&rows) {}
    TRowsView(const TSharedRows& rows) : m_shared(&rows) {}

    qsizetype size() const { return m_inPlace ? m_inPlace->size() : m_shared->size(); }
    bool isEmpty() const { return size() == 0; }
    const TBatchRow& operator[](qsizetype index) const
    {
        return m_inPlace ? m_inPlace->at(index) : *m_shared->at(index);
    }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TBatchRow;
        using difference_type = qsizetype;
        using pointer = const TBatchRow*;
        using reference = const TBatchRow&;

        const_iterator() = default;
        const_iterator(const TRowsView* rows, qsizetype index) : m_rows(rows), m_index(index) {}
        reference operator*() const { return (*m_rows)[m_index]; }
        pointer operator->() const { return &(*m_rows)[m_index]; }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        const TRowsView* m_rows = nullptr;
        qsizetype m_index = 0;
    };

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    const QList<TBatchRow>* m_inPlace = nullptr;
    const TSharedRows* m_shared = nullptr;
};
