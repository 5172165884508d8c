// Replaced as the tasks arrive.
