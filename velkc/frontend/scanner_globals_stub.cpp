// Stand-in for a global of the Velk scanner until it lands.
int time_used = 0;
